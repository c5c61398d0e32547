#include "shell/startup/folders.h"

#include <gtest/gtest.h>

namespace quv::shell {
namespace {

TEST(Folders, StateAndCacheFollowTheBaseDirectoryVariables)
{
    struct Case {
        std::map<std::string, std::string, std::less<>> variables;
        std::string state;
        std::string cache;
    };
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
    core::FixedEnvironment environment;
    auto home = home_folder(environment);
    ASSERT_TRUE(home) << home.error();
    EXPECT_FALSE(home->empty());
}

} // namespace
} // namespace quv::shell
