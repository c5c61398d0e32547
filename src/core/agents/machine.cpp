#include "core/agents/machine.h"

namespace quv::core {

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
    auto login_path = locate::LoginShellPath::probing(environment);
    return Machine(std::move(home), std::move(environment), std::move(login_path));
}

} // namespace quv::core
