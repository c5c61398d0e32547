/*
 * Decides whether the running copy can replace itself, by asking a set of replaceable probes about
 * the executable's folder and its parent. The checks go from the cheapest to the one that touches
 * the disk, and the first that fails names the reason.
 */
#include "app_update/support.h"

#include <cstdlib>
#include <unistd.h>

#include "core/files/file_status.h"
#include "core/files/flagged_rename.h"
#include "core/files/remove_on_exit.h"

namespace quv::app_update {

SupportProbe SupportProbe::for_process()
{
    // Adding or removing an entry needs both write and search permission on a folder, so the
    // writable probe asks for both.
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
        .exchanges = exchanges_folders_in,
    };
}

bool exchanges_folders_in(const std::filesystem::path& folder)
{
    std::string pattern = (folder / (std::string(update_staging_prefix) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        return true;
    core::RemoveOnExit probe(pattern);
    std::error_code error;
    auto first = probe.path() / "first";
    auto second = probe.path() / "second";
    if (!std::filesystem::create_directory(first, error) || !std::filesystem::create_directory(second, error))
        return true;
    // Only an error that means the flags are refused counts as no; another failure, like a failed
    // setup above, proves nothing and leaves updates on.
    return !core::refuses_flags(core::exchange_names(first, second));
}

std::optional<std::string_view> support_reason(const SupportProbe& probe)
{
    auto executable = probe.executable();
    if (!executable)
        return std::nullopt;
    auto folder = executable->parent_path();
    if (!core::regular_file_at(folder / install_marker))
        return reason_not_installed;
    // The parent must be writable before the next check, which creates its trial folders there.
    if (!probe.writable(folder) || !probe.writable(folder.parent_path()))
        return reason_not_writable;
    if (!probe.exchanges(folder.parent_path()))
        return reason_no_exchange;
    return std::nullopt;
}

bool removes_update_leftovers(std::optional<std::string_view> reason)
{
    // A "not-installed" or "move-to-applications" copy answers false, so nothing beside it is
    // touched.
    return !reason || *reason == reason_no_exchange;
}

} // namespace quv::app_update
