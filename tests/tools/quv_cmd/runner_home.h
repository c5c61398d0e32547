#pragma once

// The headless runner started as a whole process in a home of its own: the
// runner's path (QUV_CMD), a temporary HOME with its state folder, and a copy
// of the runner installed as the application is.

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "app_update/support.h"
#include "support/temp_folder.h"

namespace quv::testing {

inline std::filesystem::path runner()
{
    const char* path = std::getenv("QUV_CMD");
    return path ? std::filesystem::path(path) : std::filesystem::path();
}

class RunnerHomeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(runner().empty()) << "QUV_CMD names the runner";
        std::filesystem::create_directories(state);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    }

    // A copy of the runner installed as the application is, in the folder
    // `installed`: updates are on only for such a copy.
    static std::filesystem::path install_runner_in(const std::filesystem::path& installed)
    {
        std::filesystem::create_directories(installed);
        std::filesystem::copy_file(
            runner(), installed / "quv-cmd", std::filesystem::copy_options::overwrite_existing);
        std::ofstream(installed / app_update::install_marker);
        return installed / "quv-cmd";
    }

    TempFolder folder;
    std::filesystem::path home = folder.path() / "home";
    std::filesystem::path state = home / ".local/share/com.quvskills.desktop";
};

} // namespace quv::testing
