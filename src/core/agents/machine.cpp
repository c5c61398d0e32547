/*
 * Bundles the home folder, environment and login-shell PATH, and derives variants with one
 * variable replaced. A variant wraps the earlier environment instead of copying it, so lookups
 * pass down the chain until a name matches.
 */
#include "core/agents/machine.h"

namespace quv::core {

namespace {

// Another environment with one variable set otherwise.
class WithVariable final : public Environment {
public:
    WithVariable(std::shared_ptr<const Environment> base, std::string name, std::string value)
        : m_base(std::move(base))
        , m_name(std::move(name))
        , m_value(std::move(value))
    {
    }

    std::optional<std::string> get(std::string_view name) const override
    {
        // The outermost layer answers first, so when the same name is replaced twice the later
        // value wins.
        return name == m_name ? std::optional(m_value) : m_base->get(name);
    }
    std::string account_shell() const override { return m_base->account_shell(); }

private:
    std::shared_ptr<const Environment> m_base;
    std::string m_name;
    std::string m_value;
};

} // namespace

// Neither pointer may be null: the accessors dereference both without a test.
Machine::Machine(std::filesystem::path home, std::shared_ptr<const Environment> environment,
    std::shared_ptr<locate::LoginShellPath> login_path)
    : m_home(std::move(home))
    , m_environment(std::move(environment))
    , m_login_path(std::move(login_path))
{
}

Machine Machine::for_process(std::filesystem::path home)
{
    auto environment = std::make_shared<ProcessEnvironment>();
    // The probe takes its share of the environment before the next line moves the pointer away.
    auto login_path = locate::LoginShellPath::probing(environment);
    return Machine(std::move(home), std::move(environment), std::move(login_path));
}

Machine Machine::with_variable(std::string name, std::string value) const
{
    // The login-shell object is shared with the original, so a variant does not start a probe of
    // its own.
    return Machine(m_home, std::make_shared<WithVariable>(m_environment, std::move(name), std::move(value)),
        m_login_path);
}

} // namespace quv::core
