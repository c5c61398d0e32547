/*
 * Swaps an installed folder for one unpacked from an archive, starts the executable now found at
 * the same path, and learns from a marker file what the new process did. The marker is the only
 * channel back, as the started process runs apart from the test. A second case checks that a path
 * with no executable comes back as a failed result.
 */
#include "desktop/linux/process_restarter.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "app_update/updater/install_folder.h"
#include "fakes/archive/tar_builder.h"
#include "support/temp_folder.h"

namespace quv::desktop::linux_host {
namespace {

std::string read(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool wait_for(const std::filesystem::path& file)
{
    for (int i = 0; i < 200; ++i) {
        // The shell's redirection creates the file before echo writes to it, so a file that is
        // still empty counts as not ready. With 200 looks 50 ms apart the wait gives up after
        // about 10 seconds.
        if (std::filesystem::exists(file) && !read(file).empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// One whole update of an installed copy whose executable is a script: the
// folder is swapped, the old tree goes, and the restart runs the new script
// with the same arguments.
TEST(ProcessRestarter, relaunches_the_swapped_executable)
{
    testing::TempFolder folder;
    auto installed = folder.path() / "QUV-skills";
    std::filesystem::create_directories(installed);
    std::ofstream(installed / "quv-skills") << "#!/bin/sh\necho old > \"$1\"\n";
    std::filesystem::permissions(installed / "quv-skills", std::filesystem::perms::owner_all);
    std::ofstream(installed / ".quv-app") << "";
    std::ofstream(installed / "old-only") << "";

    auto archive = fakes::TarBuilder()
                       .folder("QUV-skills-0.9.0/")
                       .file("QUV-skills-0.9.0/quv-skills", "#!/bin/sh\necho \"new $2\" > \"$1\"\n", 0755)
                       .file("QUV-skills-0.9.0/.quv-app", "")
                       .build();
    auto swapped = app_update::install_folder(installed, archive);
    ASSERT_TRUE(swapped) << swapped.error();
    EXPECT_FALSE(std::filesystem::exists(installed / "old-only"));

    auto marker = folder.path() / "relaunched";
    bool ended = false;
    // The first entry is the program's own name, so the script sees the marker's path as $1 and
    // "again" as $2, and writes "new again".
    ProcessRestarter restarter(
        installed / "quv-skills", { "quv-skills", marker.string(), "again" }, [&ended] { ended = true; });
    restarter.restart();
    // Nothing waits for the callback, so it has to have run by the time restart returns.
    EXPECT_TRUE(ended);
    ASSERT_TRUE(wait_for(marker));
    EXPECT_EQ(read(marker), "new again\n");
}

TEST(ProcessRestarter, a_missing_executable_is_reported)
{
    auto started = spawn_detached("/nonexistent/quv-skills", { "quv-skills" });
    EXPECT_FALSE(started);
}

} // namespace
} // namespace quv::desktop::linux_host
