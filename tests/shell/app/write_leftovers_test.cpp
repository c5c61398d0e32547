#include "shell/app/write_leftovers.h"

#include <gtest/gtest.h>

#include "core/support/files.h"

namespace quv::shell {
namespace {

// A write cut off by a kill left its temporary file in each folder of the
// program's own writes; files of that naming elsewhere in the state folder
// are not the program's and stay.
TEST(WriteLeftovers, GoFromTheProgramsOwnFoldersOnly)
{
    quv::testing::TempFolder folder;
    const auto& state = folder.path();
    const std::vector<std::filesystem::path> cut { state / ".tmpAb12Cd", state / "backups/.tmpAb12Cd",
        state / "live-items/.tmpAb12Cd", state / "reports/.tmpAb12Cd", state / "updates/.tmpAb12Cd",
        state / "source-cache/.tmpAb12Cd" };
    const std::vector<std::filesystem::path> kept { state / "disabled/0b7f4a52/.tmpconfig",
        state / "disabled/0b7f4a52/nested/.tmpAb12Cd", state / "webview/.tmpQQQQQQ", state / "state.json" };
    for (const auto& path : cut)
        quv::testing::write_file(path, "cut");
    for (const auto& path : kept)
        quv::testing::write_file(path, "keep");

    remove_write_leftovers(state);

    for (const auto& path : cut)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (const auto& path : kept)
        EXPECT_EQ(quv::testing::read_file(path), "keep") << path;
}

} // namespace
} // namespace quv::shell
