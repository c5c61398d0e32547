#pragma once

// The process environment as the agent table and the command search see it.
// Behind an interface so that tests give every lookup a temporary home and
// their own variables instead of the developer's.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quv::core {

class Environment {
public:
    virtual ~Environment() = default;

    // The variable's value, or none when it is not set.
    [[nodiscard]] virtual std::optional<std::string> get(std::string_view name) const = 0;

    // The user's shell from the password database, used when SHELL does not
    // name one; "/bin/sh" when the database has none.
    [[nodiscard]] virtual std::string account_shell() const = 0;

    // The variable's value when it is set and not empty.
    [[nodiscard]] std::optional<std::string> non_empty(std::string_view name) const;

    // The variable's value as a folder when it is an absolute path. A
    // relative value would depend on the folder the process started in and
    // is ignored, as the base-directory rules ignore it.
    [[nodiscard]] std::optional<std::filesystem::path> absolute_folder(std::string_view name) const;
};

// The real environment of this process and the real password database.
class ProcessEnvironment final : public Environment {
public:
    std::optional<std::string> get(std::string_view name) const override;
    std::string account_shell() const override;
};

// A fixed set of variables, for tests and for callers that run lookups on
// behalf of another environment.
class FixedEnvironment final : public Environment {
public:
    explicit FixedEnvironment(std::map<std::string, std::string, std::less<>> variables = {},
        std::string account_shell = "/bin/sh");

    std::optional<std::string> get(std::string_view name) const override;
    std::string account_shell() const override;

    void set(std::string name, std::string value);

private:
    std::map<std::string, std::string, std::less<>> m_variables;
    std::string m_account_shell;
};

} // namespace quv::core
