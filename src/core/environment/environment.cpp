/*
 * Answers variable and shell lookups from the running process or from a fixed map. The filtering
 * lookups build on the virtual get: absolute_folder narrows non_empty, which narrows get, so both
 * sources follow the same rules.
 */
#include "core/environment/environment.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace quv::core {

namespace {

constexpr std::string_view fallback_shell = "/bin/sh";

} // namespace

std::optional<std::string> Environment::non_empty(std::string_view name) const
{
    auto value = get(name);
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

std::optional<std::filesystem::path> Environment::absolute_folder(std::string_view name) const
{
    auto value = non_empty(name);
    // front() needs at least one character, which non_empty guarantees.
    if (!value || value->front() != '/')
        return std::nullopt;
    return std::filesystem::path(*value);
}

std::optional<std::string> ProcessEnvironment::get(std::string_view name) const
{
    // getenv needs a terminated string, which a string_view does not promise, hence the copy.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

std::string ProcessEnvironment::account_shell() const
{
    auto size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no size to suggest; the buffer then takes 16384 bytes.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    struct passwd entry { };
    struct passwd* found = nullptr;
    // A user without an entry gives 0 with `found` null, so both are checked.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr
        || found->pw_shell == nullptr || found->pw_shell[0] != '/')
        return std::string(fallback_shell);
    // pw_shell points into `buffer`, so the text is copied out before that goes.
    return found->pw_shell;
}

FixedEnvironment::FixedEnvironment(
    std::map<std::string, std::string, std::less<>> variables, std::string account_shell)
    : m_variables(std::move(variables))
    , m_account_shell(std::move(account_shell))
{
}

std::optional<std::string> FixedEnvironment::get(std::string_view name) const
{
    auto found = m_variables.find(name);
    if (found == m_variables.end())
        return std::nullopt;
    return found->second;
}

std::string FixedEnvironment::account_shell() const
{
    return m_account_shell;
}

void FixedEnvironment::set(std::string name, std::string value)
{
    m_variables.insert_or_assign(std::move(name), std::move(value));
}

} // namespace quv::core
