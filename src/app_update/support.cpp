#include "app_update/support.h"

#include <unistd.h>

#include "core/files/file_status.h"

namespace quv::app_update {

SupportProbe SupportProbe::for_process()
{
    return {
        .executable = []() -> std::optional<std::filesystem::path> {
            std::error_code error;
            auto path = std::filesystem::read_symlink("/proc/self/exe", error);
            if (error)
                return std::nullopt;
            return path;
        },
        .writable
        = [](const std::filesystem::path& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; },
    };
}

std::optional<std::string_view> support_reason(const SupportProbe& probe)
{
    auto executable = probe.executable();
    if (!executable)
        return std::nullopt;
    auto folder = executable->parent_path();
    if (!core::regular_file_at(folder / install_marker))
        return reason_not_installed;
    if (!probe.writable(folder) || !probe.writable(folder.parent_path()))
        return reason_not_writable;
    return std::nullopt;
}

} // namespace quv::app_update
