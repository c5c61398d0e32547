#include "app_update/support.h"

#include <fstream>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace quv::app_update {
namespace {

struct SupportCase {
    std::string_view name;
    bool marker;
    bool folder_writable;
    bool parent_writable;
    std::optional<std::string_view> reason;
};

TEST(Support, reason_from_the_installed_folder)
{
    const SupportCase cases[] = {
        { "no marker", false, true, true, "not-installed" },
        { "installed and writable", true, true, true, std::nullopt },
        { "folder read-only", true, false, true, "move-to-applications" },
        { "parent read-only", true, true, false, "move-to-applications" },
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
        };
        EXPECT_EQ(support_reason(probe), row.reason) << row.name;
    }
}

TEST(Support, an_unknown_executable_path_counts_as_supported)
{
    SupportProbe probe {
        .executable = [] { return std::optional<std::filesystem::path>(); },
        .writable = [](const std::filesystem::path&) { return false; },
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
    };
    EXPECT_EQ(support_reason(probe), "not-installed");
}

} // namespace
} // namespace quv::app_update
