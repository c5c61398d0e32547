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

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "core/files/flagged_rename.h"
#include "core/files/folder_owner.h"
#include "core/files/refused_write.h"
#include "core/files/replace_unchanged.h"
#include "core/files/temporary_file.h"
#include "core/files/write_atomic.h"
#include "core/support/files.h"
#include "core/support/fuse_view.h"
#include "core/support/immutable_mark.h"
#include "core/support/owners.h"
#include "core/support/refusal_texts.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

namespace fs = std::filesystem;

using quv::testing::cause_untold_text;
using quv::testing::immutable_text;
using quv::testing::ImmutableMark;
using quv::testing::may_not_write_text;
using quv::testing::nobody;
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
        set_marks_unreadable(false);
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

// Where the immutable mark cannot be read (FUSE file systems, NFS), the
// same refusals cannot be told apart from the folder's permission: both
// causes and both ways out are named, with the file where one stands.
TEST_F(RefusedWrite, WhereTheMarkCannotBeReadBothCausesAreNamed)
{
    for (const auto& writer : writers()) {
        for (auto step : writer.steps) {
            for (int error : { EACCES, EPERM }) {
                auto name = fmt::format("{} {} {} untold", writer.name,
                    step == FillStep::made ? "made" : "renamed", strerrorname_np(error));
                SCOPED_TRACE(name);
                auto home = set_up(writer, name);
                set_marks_unreadable(true);
                set_fill_fault([&, step](const fs::path& path, FillStep at) {
                    return at == step && path.parent_path() == home ? std::optional(error) : std::nullopt;
                });

                auto written = writer.write(home / "config.json");
                set_fill_fault({});
                set_marks_unreadable(false);

                // The file in place is what a rename into its place or out
                // of it meets.
                bool file_met = step == FillStep::renamed && writer.before;
                QUV_ASSERT_ERROR(written,
                    file_met ? cause_untold_text(home, home / "config.json") : cause_untold_text(home));
                expect_untouched(writer, home);
            }
        }
    }
}

// Where the mark cannot be read but the folder's permission bars the
// process, which the system tells apart from a mark, the cause is known:
// the folder's permission, worded as ever. A folder that lets the process in
// leaves the cause untold. Checked as an account other than the superuser,
// whom no permission bars.
TEST_F(RefusedWrite, AFolderThePermissionBarsIsToldAsSuchWhereTheMarkCannotBeRead)
{
    for (bool barred : { true, false }) {
        SCOPED_TRACE(barred ? "a folder the permission bars" : "a folder open to the process");
        auto home = folder.path() / (barred ? "barred" : "open");
        fs::create_directories(home);
        fs::permissions(home, barred ? fs::perms(0555) : fs::perms(0777));
        fs::permissions(folder.path(), fs::perms(0755));
        auto expected = barred ? may_not_write_text(home) : cause_untold_text(home);
        auto told = [&] {
            set_marks_unreadable(true);
            auto refusal = refusal_in(home, EACCES);
            set_marks_unreadable(false);
            return refusal ? refusal_text(*refusal) : std::string();
        };
        if (::geteuid() != 0) {
            EXPECT_EQ(told(), expected);
            continue;
        }
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
            ::_exit(dropped && told() == expected ? 0 : 1);
        }
        int exit_status = 0;
        ASSERT_EQ(::waitpid(child, &exit_status, 0), child);
        EXPECT_TRUE(WIFEXITED(exit_status) && WEXITSTATUS(exit_status) == 0) << "not told: " << expected;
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
// superuser too), named as the place the person clears. The same marks
// through a real FUSE view (bindfs, and sshfs through an sshd of the
// test's own), which tells neither the mark nor anything else of the cause:
// every writer names both causes and both ways out, with the file where the
// refusal met one.
enum class Scene { folder_without_permission, immutable_folder, immutable_target };

struct RefusalScene {
    Scene scene;
    std::optional<testing::FuseKind> view;
};

class RealRefusal : public RefusedWrite, public ::testing::WithParamInterface<RefusalScene> { };

TEST_P(RealRefusal, NamesThePlaceToClear)
{
    auto [scene, view_kind] = GetParam();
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
        std::unique_ptr<testing::FuseView> view;
        if (view_kind) {
            auto mounted = testing::FuseView::mount(folder.path(), *view_kind);
            if (!mounted)
                GTEST_SKIP() << "no " << testing::fuse_kind_name(*view_kind) << " view: " << mounted.error();
            view = std::move(*mounted);
        }

        auto written = writer.write(target);
        view.reset();
        mark.reset();
        fs::permissions(home, fs::perms(0700));

        // A refusal in a marked folder meets the writer's first step there;
        // one of a marked file, the rename that puts a file in its place or
        // takes it out.
        bool file_met = on_target || writer.steps.front() == FillStep::renamed;
        auto untold = file_met ? cause_untold_text(home, target) : cause_untold_text(home);
        QUV_ASSERT_ERROR(written,
            view_kind ? untold
                      : (on_target ? immutable_text(target)
                                   : (scene == Scene::immutable_folder ? immutable_text(home)
                                                                       : may_not_write_text(home))));
        expect_untouched(writer, home);
    }
}

std::string scene_name(const ::testing::TestParamInfo<RefusalScene>& info)
{
    const char* scenes[] = { "folder_without_permission", "immutable_folder", "immutable_target" };
    std::string name = scenes[static_cast<int>(info.param.scene)];
    if (info.param.view)
        name += fmt::format("_through_{}", testing::fuse_kind_name(*info.param.view));
    return name;
}

INSTANTIATE_TEST_SUITE_P(Scenes, RealRefusal,
    ::testing::Values(RefusalScene { Scene::folder_without_permission, std::nullopt },
        RefusalScene { Scene::immutable_folder, std::nullopt },
        RefusalScene { Scene::immutable_target, std::nullopt },
        RefusalScene { Scene::immutable_folder, testing::FuseKind::bindfs },
        RefusalScene { Scene::immutable_target, testing::FuseKind::bindfs },
        RefusalScene { Scene::immutable_folder, testing::FuseKind::sshfs },
        RefusalScene { Scene::immutable_target, testing::FuseKind::sshfs }),
    scene_name);

} // namespace
} // namespace quv::core
