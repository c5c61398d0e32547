#pragma once

// The process's HOME, which tells who owns what is made in a sticky folder
// that everyone may write into, pointed at a test's folder for as long as
// the object lives.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace quv::testing {

class ScopedHome {
public:
    explicit ScopedHome(const std::filesystem::path& home)
    {
        if (const char* kept = std::getenv("HOME"))
            m_kept = kept;
        ::setenv("HOME", home.c_str(), 1);
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;
    ~ScopedHome()
    {
        if (m_kept)
            ::setenv("HOME", m_kept->c_str(), 1);
        else
            ::unsetenv("HOME");
    }

private:
    std::optional<std::string> m_kept;
};

} // namespace quv::testing
