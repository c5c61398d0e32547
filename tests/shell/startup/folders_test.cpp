/*
 * Checks where the application puts its state, cache and downloads for a given set of environment
 * variables. The variables come from a `FixedEnvironment`, so the process's own do not affect the
 * results. The home is worked out first and then passed to the functions for the other folders.
 */
#include "shell/startup/folders.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace quv::shell {
namespace {

namespace fs = std::filesystem;

TEST(Folders, StateAndCacheFollowTheBaseDirectoryVariables)
{
    struct Case {
        std::map<std::string, std::string, std::less<>> variables;
        std::string state;
        std::string cache;
    };
    // With HOME alone both folders fall under `.local/share` and `.cache`. Absolute XDG paths
    // replace those bases. A relative or an empty one counts as unset, so the last row gives the
    // same folders as the first.
    const Case cases[] = {
        { { { "HOME", "/home/ada" } }, "/home/ada/.local/share/com.quvskills.desktop",
            "/home/ada/.cache/com.quvskills.desktop" },
        { { { "HOME", "/home/ada" }, { "XDG_DATA_HOME", "/data" }, { "XDG_CACHE_HOME", "/cache" } },
            "/data/com.quvskills.desktop", "/cache/com.quvskills.desktop" },
        { { { "HOME", "/home/ada" }, { "XDG_DATA_HOME", "relative/data" }, { "XDG_CACHE_HOME", "" } },
            "/home/ada/.local/share/com.quvskills.desktop", "/home/ada/.cache/com.quvskills.desktop" },
    };
    for (const Case& c : cases) {
        core::FixedEnvironment environment(c.variables);
        auto home = home_folder(environment);
        ASSERT_TRUE(home) << home.error();
        EXPECT_EQ(*home, "/home/ada");
        EXPECT_EQ(state_folder(environment, *home), c.state);
        EXPECT_EQ(cache_folder(environment, *home), c.cache);
    }
}

TEST(Folders, HomeFallsBackToThePasswordDatabase)
{
    // No HOME here. The result depends on the account running the test, so only its not being
    // empty can be checked.
    core::FixedEnvironment environment;
    auto home = home_folder(environment);
    ASSERT_TRUE(home) << home.error();
    EXPECT_FALSE(home->empty());
}

TEST(Folders, DownloadsFollowTheUserDirectories)
{
    testing::TempFolder temp;
    fs::create_directories(temp.path() / ".config");
    {
        // The inner block closes the stream, so the text is on disk before `download_folder` reads
        // it.
        std::ofstream dirs(temp.path() / ".config" / "user-dirs.dirs");
        dirs << "# written by "
                "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"$HOME/"
                "İndirilenler\"\n";
    }
    using Variables = std::map<std::string, std::string, std::less<>>;
    // The comment and the desktop entry are passed over, `$HOME` is expanded, and the name outside
    // ASCII comes through unchanged.
    EXPECT_EQ(
        download_folder(core::FixedEnvironment(Variables { { "HOME", temp.path().string() } }), temp.path()),
        temp.path() / "İndirilenler");
    EXPECT_EQ(
        download_folder(core::FixedEnvironment(Variables { { "XDG_DOWNLOAD_DIR", "/dl" } }), temp.path()),
        "/dl");
    // The file written above is not looked for under `/nowhere`, so the plain `Downloads` in the
    // home is the answer.
    EXPECT_EQ(
        download_folder(core::FixedEnvironment(Variables { { "XDG_CONFIG_HOME", "/nowhere" } }), temp.path()),
        temp.path() / "Downloads");
}

} // namespace
} // namespace quv::shell
