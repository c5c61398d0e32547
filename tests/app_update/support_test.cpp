#include "app_update/support.h"

#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "app_update/updater/install_folder.h"
#include "core/files/flagged_rename.h"
#include "core/files/temporary_file.h"
#include "core/support/files.h"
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

// A probe killed at its last step, the exchange, has made every folder it
// makes beside the application: each is named as the update's own, so the
// start's sweep, which removes only those, removes them all.
TEST(Support, a_probe_killed_before_its_exchange_leaves_only_what_the_sweep_removes)
{
    testing::TempFolder temp;
    auto installed = temp.path() / "QUV-skills";
    std::filesystem::create_directories(installed);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        core::set_fill_fault([](const std::filesystem::path&, core::FillStep step) -> std::optional<int> {
            if (step == core::FillStep::renamed)
                ::_exit(0);
            return std::nullopt;
        });
        static_cast<void>(exchanges_folders_in(temp.path()));
        ::_exit(3);
    }
    int wait_status = 0;
    ASSERT_EQ(::waitpid(child, &wait_status, 0), child);
    ASSERT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0) << "the probe was not killed";

    auto left = testing::names_in(temp.path());
    ASSERT_GT(left.size(), 1u) << "the killed probe left nothing to sweep";
    for (const auto& name : left) {
        if (name != "QUV-skills") {
            EXPECT_TRUE(name.starts_with(update_staging_prefix)) << name;
        }
    }
    remove_install_leftovers(installed);
    EXPECT_EQ(testing::names_in(temp.path()), std::vector<std::string> { "QUV-skills" });
}

} // namespace
} // namespace quv::app_update
