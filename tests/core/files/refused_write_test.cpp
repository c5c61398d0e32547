// A change that the system refuses for want of the right (a folder the
// process may not write in, an immutable file or folder, a read-only disk)
// is told in the application's words, naming the folder or the file the
// person acts on and what to do, whichever writer meets it; the system's own
// text with a temporary file's name stays only where nothing of the kind
// applies. Nothing is left beside the target, which stays as it was.

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "core/files/flagged_rename.h"
#include "core/files/folder_owner.h"
#include "core/files/replace_unchanged.h"
#include "core/files/temporary_file.h"
#include "core/files/write_atomic.h"
#include "core/support/files.h"
#include "core/support/immutable_mark.h"
#include "core/support/refusal_texts.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

namespace fs = std::filesystem;

using quv::testing::immutable_text;
using quv::testing::ImmutableMark;
using quv::testing::may_not_write_text;
using quv::testing::read_file;
using quv::testing::read_only_text;
using quv::testing::TempFolder;
using quv::testing::write_file;

// What a writer does to the file `config.json` in a folder: the text it held
// before (none: no file), and the change.
struct Writer {
    const char* name;
    std::optional<std::string> before;
    // Which of the steps the writer takes (a removal makes no file).
    std::vector<FillStep> steps;
    std::function<Status(const fs::path& target)> write;
    bool without_exchange { false };
};

Status replaced(Result<Replaced> result)
{
    if (!result)
        return fail(result.error());
    if (*result != Replaced::yes)
        return fail("the target changed");
    return {};
}

const std::vector<Writer>& writers()
{
    static const std::vector<Writer> all {
        { "the atomic writer", "old", { FillStep::made, FillStep::renamed },
            [](const fs::path& target) { return write_atomic(target, "new"); } },
        { "a replacement swapped in", "old", { FillStep::made, FillStep::renamed },
            [](const fs::path& target) { return replaced(replace_unchanged(target, "old", "new")); } },
        { "a replacement renamed in, without an exchange", "old", { FillStep::made, FillStep::renamed },
            [](const fs::path& target) { return replaced(replace_unchanged(target, "old", "new")); }, true },
        { "a new file put where there was none", std::nullopt, { FillStep::made, FillStep::renamed },
            [](const fs::path& target) { return replaced(replace_unchanged(target, std::nullopt, "new")); } },
        { "a file taken away", "old", { FillStep::renamed },
            [](const fs::path& target) { return replaced(replace_unchanged(target, "old", std::nullopt)); } },
        { "a folder made", std::nullopt, { FillStep::made },
            [](const fs::path& target) { return make_folders(target); } },
    };
    return all;
}

std::vector<std::string> names_in(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

class RefusedWrite : public ::testing::Test {
protected:
    void TearDown() override
    {
        set_fill_fault({});
        set_rename_flags_refused(false);
    }

    // A folder of its own for the case, with the writer's file as it was.
    fs::path set_up(const Writer& writer, const std::string& name)
    {
        auto home = folder.path() / name;
        fs::create_directories(home);
        if (writer.before)
            write_file(home / "config.json", *writer.before);
        set_rename_flags_refused(writer.without_exchange);
        return home;
    }

    // The target as it was, and nothing beside it.
    static void expect_untouched(const Writer& writer, const fs::path& home)
    {
        auto target = home / "config.json";
        EXPECT_EQ(fs::exists(target), writer.before.has_value());
        if (writer.before) {
            EXPECT_EQ(read_file(target), *writer.before);
        }
        EXPECT_EQ(names_in(home),
            writer.before ? std::vector<std::string> { "config.json" } : std::vector<std::string> {});
    }

    TempFolder folder;
};

// EACCES and EPERM where the file is made or renamed into place are a
// folder the process may not write in; EROFS is its read-only disk.
TEST_F(RefusedWrite, EveryWriterTellsTheFolderAndWhatToDo)
{
    struct Row {
        int error;
        std::function<std::string(const fs::path& folder)> text;
    };
    const Row rows[]
        = { { EACCES, may_not_write_text }, { EPERM, may_not_write_text }, { EROFS, read_only_text } };
    for (const auto& writer : writers()) {
        for (auto step : writer.steps) {
            for (const auto& row : rows) {
                auto name = fmt::format("{} {} {}", writer.name, step == FillStep::made ? "made" : "renamed",
                    strerrorname_np(row.error));
                SCOPED_TRACE(name);
                auto home = set_up(writer, name);
                set_fill_fault([&, step](const fs::path& path, FillStep at) {
                    return at == step && path.parent_path() == home ? std::optional(row.error) : std::nullopt;
                });

                auto written = writer.write(home / "config.json");
                set_fill_fault({});

                QUV_ASSERT_ERROR(written, row.text(home));
                expect_untouched(writer, home);
            }
        }
    }
}

// Any other failure keeps the system's text: at the making of the
// temporary file with its path, at the rename with "failed to persist
// temporary file: ".
TEST_F(RefusedWrite, AnotherFailureKeepsTheSystemsText)
{
    const auto& writer = writers().front();
    for (auto step : { FillStep::made, FillStep::renamed }) {
        auto home = set_up(writer, step == FillStep::made ? "made" : "renamed");
        fs::path failed;
        set_fill_fault([&, step](const fs::path& path, FillStep at) {
            if (at != step)
                return std::optional<int>();
            failed = path;
            return std::optional(EIO);
        });

        auto written = writer.write(home / "config.json");
        set_fill_fault({});

        QUV_ASSERT_ERROR(written,
            step == FillStep::made
                ? fmt::format("Input/output error (os error 5) at path \"{}\"", failed.string())
                : std::string("failed to persist temporary file: Input/output error (os error 5)"));
        expect_untouched(writer, home);
    }
}

// The same refusals as the system gives them: a folder without write
// permission (which binds every user but the superuser), and an immutable
// folder or target file (which only the superuser marks, and binds the
// superuser too), named as the place the person clears.
enum class Scene { folder_without_permission, immutable_folder, immutable_target };

class RealRefusal : public RefusedWrite, public ::testing::WithParamInterface<Scene> { };

TEST_P(RealRefusal, NamesThePlaceToClear)
{
    auto scene = GetParam();
    bool on_target = scene == Scene::immutable_target;
    if (scene == Scene::folder_without_permission && ::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into folders without write permission";
    for (const auto& writer : writers()) {
        // A folder made has no target file to mark.
        if (on_target && !writer.before)
            continue;
        SCOPED_TRACE(writer.name);
        auto home = set_up(writer, writer.name);
        auto target = home / "config.json";
        std::optional<ImmutableMark> mark;
        if (scene == Scene::folder_without_permission) {
            fs::permissions(home, fs::perms(0500));
        } else {
            mark.emplace(on_target ? target : home);
            if (!mark->refusal().empty())
                GTEST_SKIP() << mark->refusal();
        }

        auto written = writer.write(target);
        mark.reset();
        fs::permissions(home, fs::perms(0700));

        QUV_ASSERT_ERROR(written,
            on_target ? immutable_text(target)
                      : (scene == Scene::immutable_folder ? immutable_text(home) : may_not_write_text(home)));
        expect_untouched(writer, home);
    }
}

std::string scene_name(const ::testing::TestParamInfo<Scene>& info)
{
    switch (info.param) {
    case Scene::folder_without_permission:
        return "folder_without_permission";
    case Scene::immutable_folder:
        return "immutable_folder";
    case Scene::immutable_target:
        break;
    }
    return "immutable_target";
}

INSTANTIATE_TEST_SUITE_P(Scenes, RealRefusal,
    ::testing::Values(Scene::folder_without_permission, Scene::immutable_folder, Scene::immutable_target),
    scene_name);

} // namespace
} // namespace quv::core
