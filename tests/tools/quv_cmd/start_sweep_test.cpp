// A start of the whole process from a copy installed as the application is:
// it removes the update's folders that a kill left beside the copy, where
// updates are on and also where they are off for want of the folders'
// exchange, and touches nothing else beside the copy.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/support/files.h"
#include "core/support/fuse_view.h"
#include "e2e/child_process.h"
#include "tools/quv_cmd/runner_home.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How the folder that holds the installed copy takes an exchange of two
// folders.
enum class Exchange { given, refused_by_the_door, refused_by_a_fuse_view };

struct StartCase {
    const char* name;
    Exchange exchange;
    // The reason the update status gives once started: null while updates
    // are on.
    nlohmann::json reason;
};

void PrintTo(const StartCase& row, std::ostream* out)
{
    *out << row.name;
}

// The reason in the answer of `app_update_info` among the runner's lines.
nlohmann::json update_reason(const fs::path& output)
{
    std::ifstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        auto answer = nlohmann::json::parse(line, nullptr, false);
        if (answer.is_object() && answer.value("command", "") == "app_update_info" && answer.contains("ok"))
            return answer["ok"].value("reason", nlohmann::json("no reason given"));
    }
    return "no answer";
}

class StartSweepTest : public RunnerHomeTest, public ::testing::WithParamInterface<StartCase> { };

TEST_P(StartSweepTest, RemovesTheUpdatesLeftoversBesideTheCopyAndNothingElse)
{
    const auto& row = GetParam();
    const fs::path beside = folder.path() / "apps";
    fs::create_directories(beside);
    std::unique_ptr<FuseView> view;
    if (row.exchange == Exchange::refused_by_a_fuse_view) {
        auto mounted = FuseView::mount(beside, FuseKind::bindfs);
        if (!mounted)
            GTEST_SKIP() << "no FUSE view: " << mounted.error();
        view = std::move(*mounted);
    }
    auto program = install_runner_in(beside / "QUV-skills");
    // The old application that an install killed right after its exchange
    // left in its staging folder.
    write_file(beside / ".quv-update-k1Ll3d" / "QUV-skills" / "quv-skills", "old");
    // The person's own: a folder, one whose name starts as the update's do,
    // and a link named as they are.
    write_file(beside / "Projects" / "notes.txt", "mine");
    write_file(beside / ".quv-updates" / "notes.txt", "mine too");
    make_user_link(beside / "Projects", beside / ".quv-update-shortcut");

    if (row.exchange == Exchange::refused_by_the_door)
        setenv("QUV_CMD_RENAME_FLAGS_REFUSED", "1", 1);
    ChildProcess start({ program.string(), "app_update_info", "{}" }, home / "start.log", home / "start.out");
    unsetenv("QUV_CMD_RENAME_FLAGS_REFUSED");
    auto status = start.wait_for_exit(60s);
    ASSERT_TRUE(status.has_value());
    ASSERT_EQ(*status, 0) << start.standard_error();

    EXPECT_EQ(update_reason(home / "start.out"), row.reason);
    EXPECT_EQ(names_in(beside),
        (std::vector<std::string> { ".quv-update-shortcut", ".quv-updates", "Projects", "QUV-skills" }));
    EXPECT_EQ(read_file(beside / "Projects" / "notes.txt"), "mine");
    EXPECT_EQ(read_file(beside / ".quv-updates" / "notes.txt"), "mine too");
    EXPECT_TRUE(fs::is_symlink(beside / ".quv-update-shortcut"));
    EXPECT_TRUE(fs::exists(program));
}

INSTANTIATE_TEST_SUITE_P(Exchanges, StartSweepTest,
    ::testing::Values(StartCase { "UpdatesOn", Exchange::given, nullptr },
        StartCase { "OffAsTheDoorRefusesTheExchange", Exchange::refused_by_the_door, "cannot-swap-folders" },
        StartCase { "OffOnAFuseView", Exchange::refused_by_a_fuse_view, "cannot-swap-folders" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quv::testing
