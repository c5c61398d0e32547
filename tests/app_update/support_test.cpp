#include "app_update/support.h"

#include <fstream>

#include <gtest/gtest.h>

#include "core/files/flagged_rename.h"
#include "support/temp_folder.h"

namespace quv::app_update {
namespace {

struct SupportCase {
    std::string_view name;
    bool marker;
    bool folder_writable;
    bool parent_writable;
    bool exchanges;
    std::optional<std::string_view> reason;
    // Whether the start removes the update's folders a kill left beside the
    // installed one: only where the copy is installed in a folder the user
    // may change, and there also where updates are off for want of the
    // exchange, whose probe leaves a folder when cut short.
    bool removes_leftovers;
};

TEST(Support, reason_from_the_installed_folder)
{
    const SupportCase cases[] = {
        { "no marker", false, true, true, true, "not-installed", false },
        { "installed and writable", true, true, true, true, std::nullopt, true },
        { "folder read-only", true, false, true, true, "move-to-applications", false },
        { "parent read-only", true, true, false, true, "move-to-applications", false },
        { "no exchange", true, true, true, false, "cannot-swap-folders", true },
    };
    for (const auto& row : cases) {
        testing::TempFolder temp;
        auto folder = temp.path() / "QUV-skills";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "quv-skills") << "#!/bin/sh\n";
        if (row.marker)
            std::ofstream(folder / ".quv-app") << "";
        SupportProbe probe {
            .executable = [&] { return std::optional(folder / "quv-skills"); },
            .writable =
                [&](const std::filesystem::path& path) {
                    return path == folder     ? row.folder_writable
                        : path == temp.path() ? row.parent_writable
                                              : false;
                },
            .exchanges
            = [&](const std::filesystem::path& path) { return path == temp.path() && row.exchanges; },
        };
        auto reason = support_reason(probe);
        EXPECT_EQ(reason, row.reason) << row.name;
        EXPECT_EQ(removes_update_leftovers(reason), row.removes_leftovers) << row.name;
    }
}

TEST(Support, an_unknown_executable_path_counts_as_supported)
{
    SupportProbe probe {
        .executable = [] { return std::optional<std::filesystem::path>(); },
        .writable = [](const std::filesystem::path&) { return false; },
        .exchanges = [](const std::filesystem::path&) { return false; },
    };
    EXPECT_EQ(support_reason(probe), std::nullopt);
}

TEST(Support, a_marker_that_is_a_folder_is_no_install)
{
    testing::TempFolder temp;
    std::filesystem::create_directories(temp.path() / ".quv-app");
    SupportProbe probe {
        .executable = [&] { return std::optional(temp.path() / "quv-skills"); },
        .writable = [](const std::filesystem::path&) { return true; },
        .exchanges = [](const std::filesystem::path&) { return true; },
    };
    EXPECT_EQ(support_reason(probe), "not-installed");
}

// The file system is asked in the folder itself, which keeps nothing of the
// question: where it refuses the exchange (NFS, FUSE), updates are off.
TEST(Support, the_exchange_is_asked_of_the_folders_file_system)
{
    for (bool refused : { false, true }) {
        SCOPED_TRACE(refused ? "flags refused" : "flags given");
        testing::TempFolder temp;
        core::set_rename_flags_refused(refused);
        bool exchanges = exchanges_folders_in(temp.path());
        core::set_rename_flags_refused(false);
        EXPECT_EQ(exchanges, !refused);
        EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
    }
}

} // namespace
} // namespace quv::app_update
