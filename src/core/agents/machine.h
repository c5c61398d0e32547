#pragma once

// What the agent table and the command search read of the machine: the home
// folder, the environment and the login shell's PATH. The application keeps
// one for the whole process (so the login shell is probed once); tests build
// one over a temporary home and a fixed environment.

#include <filesystem>
#include <memory>
#include <string>

#include "core/environment/environment.h"
#include "core/locate/login_shell.h"

namespace quv::core {

class Machine {
public:
    Machine(std::filesystem::path home, std::shared_ptr<const Environment> environment,
        std::shared_ptr<locate::LoginShellPath> login_path);

    // The real environment of this process; the login shell is probed on the
    // first command search, unless its `begin` started it earlier.
    [[nodiscard]] static Machine for_process(std::filesystem::path home);

    // The same machine with one variable set otherwise: where the agent
    // table would find the agents had the process started with it so.
    [[nodiscard]] Machine with_variable(std::string name, std::string value) const;

    [[nodiscard]] const std::filesystem::path& home() const { return m_home; }
    [[nodiscard]] const Environment& environment() const { return *m_environment; }
    [[nodiscard]] locate::LoginShellPath& login_path() const { return *m_login_path; }

private:
    std::filesystem::path m_home;
    std::shared_ptr<const Environment> m_environment;
    std::shared_ptr<locate::LoginShellPath> m_login_path;
};

} // namespace quv::core
