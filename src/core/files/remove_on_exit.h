#pragma once

// Removes a file or a whole folder when it goes out of scope, whatever way
// the scope is left: for staging folders and partial downloads that must not
// outlive a failure. What was renamed away by then is simply not found;
// removal failures are ignored.

#include <filesystem>
#include <system_error>

namespace quv::core {

class RemoveOnExit {
public:
    explicit RemoveOnExit(std::filesystem::path path)
        : m_path(std::move(path))
    {
    }
    ~RemoveOnExit()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    RemoveOnExit(const RemoveOnExit&) = delete;
    RemoveOnExit& operator=(const RemoveOnExit&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace quv::core
