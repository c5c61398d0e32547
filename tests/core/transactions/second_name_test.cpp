// Where the file system refuses renameat2's flags, a file moves by a hard
// link to its new name and then loses its old one. When that removal fails
// (sshfs over a connection that drops, a disk that answers EIO), the file
// stands under both names. No change then answers a failure while it is
// made, or success while it is not, and no second name of the agent's file
// is left that nothing names: an install that put the agent's new file in
// place is recorded, and its temporary name goes as soon as it provably can,
// named until then; a removal that could not take the agent's file away
// fails with the file as it was, and takes back the second name it gave it,
// or names it.

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "core/files/os_error.h"
#include "core/files/temporary_file.h"
#include "core/support/fuse_view.h"
#include "core/support/rename_ways.h"
#include "core/transactions/frame.h"
#include "core/transactions/transaction_fixture.h"

namespace quv::core::transactions {
namespace {

namespace fs = std::filesystem;

using testing::PlayedWay;
using testing::RenameWay;
using testing::TransactionFixture;

// The homes without the flags: played by the file layer's seams (one number
// for a file, as on NFS and bindfs; each name numbered apart, as on sshfs),
// and real FUSE views over the workspace where the machine can mount them.
enum class Home { flags_refused, names_numbered_apart, bindfs, sshfs };

std::string home_name(const ::testing::TestParamInfo<Home>& info)
{
    const char* names[] = { "flags_refused", "names_numbered_apart", "bindfs", "sshfs" };
    return names[static_cast<int>(info.param)];
}

class SecondNameTest : public ::testing::TestWithParam<Home> {
protected:
    void SetUp() override
    {
        switch (GetParam()) {
        case Home::flags_refused:
            m_played.emplace(RenameWay::flags_refused);
            return;
        case Home::names_numbered_apart:
            m_played.emplace(RenameWay::names_numbered_apart);
            return;
        case Home::bindfs:
        case Home::sshfs:
            break;
        }
        auto kind = GetParam() == Home::bindfs ? testing::FuseKind::bindfs : testing::FuseKind::sshfs;
        auto view = testing::FuseView::mount(fixture.workspace().root(), kind);
        if (!view)
            GTEST_SKIP() << "no " << testing::fuse_kind_name(kind) << " view: " << view.error();
        m_view = std::move(*view);
    }

    void TearDown() override { set_fill_fault({}); }

    // The home as after a dropped connection and a new mount: sshfs numbers
    // every name anew, so that no file has the number a record gave it.
    // Where the home is played, the record's number of its new file is
    // played as one the file no longer has.
    void mount_again()
    {
        if (m_view) {
            auto kind = GetParam() == Home::bindfs ? testing::FuseKind::bindfs : testing::FuseKind::sshfs;
            m_view.reset();
            m_view = QUV_MUST(testing::FuseView::mount(fixture.workspace().root(), kind));
            return;
        }
        auto path = fixture.workspace().state() / pending_file_name;
        auto recorded = QUV_MUST(read_pending(testing::read_file(path)));
        ASSERT_TRUE(recorded.new_file && recorded.new_file->identity);
        recorded.new_file->identity->inode += 1000;
        testing::write_file(path, QUV_MUST(write_pending(recorded)));
    }

    fs::path home() const { return fixture.workspace().home(); }

    // The removal of an old name beside the agent's file, once a hard link
    // gave the file its new one, fails with EIO: the next `times` times (or
    // `for_good`), and so, with `also_removed`, does the removal of a file of
    // this program's there (a second name taken back).
    static constexpr int for_good = -1;
    void fail_old_names(int times, bool also_removed = false)
    {
        set_fill_fault(
            [this, times, also_removed](const fs::path& path, FillStep step) mutable -> std::optional<int> {
                if (path.parent_path() != home())
                    return std::nullopt;
                if (step == FillStep::removed && also_removed)
                    return EIO;
                if (step != FillStep::linked || times == 0)
                    return std::nullopt;
                --times;
                return EIO;
            });
    }

    // The names of the temporary pattern beside the agent's file.
    std::vector<fs::path> temporaries() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(home())) {
            if (is_temporary_name(entry.path().filename().string()))
                found.push_back(entry.path());
        }
        return found;
    }

    std::optional<Installed> mcp_record() const
    {
        return TransactionFixture::record_of(fixture.workspace().load(), "mcp");
    }

    bool pending() const { return fs::exists(fixture.workspace().state() / pending_file_name); }

    TransactionFixture fixture;

private:
    std::optional<PlayedWay> m_played;
    std::unique_ptr<testing::FuseView> m_view;
};

// How a start tells a file of this program's beside the agent's file that
// it cannot remove for EIO.
std::string stays_text(const fs::path& name)
{
    return fmt::format(
        "QUV skills yarım kalan {} dosyasını kaldıramadı (EIO). Yeniden deneyecek.", name.string());
}

Status switch_mcp(Manager& manager, bool enabled)
{
    auto record = TransactionFixture::record_of(manager, "mcp");
    if (!record)
        return fail("no record");
    auto changed = manager.set_enabled(record->id, enabled);
    return changed ? Status {} : fail(changed.error());
}

Status remove_mcp(Manager& manager)
{
    auto record = TransactionFixture::record_of(manager, "mcp");
    return record ? manager.remove(record->id) : fail("no record");
}

// A change of an MCP entry, set up from a workspace with Claude Code's file
// in place, and whether it is made when the removal of an old name fails.
struct Change {
    const char* name;
    std::function<Status(TransactionFixture&, Manager&)> set_up;
    std::function<Status(TransactionFixture&, Manager&)> run;
    bool made;
};

// Only a removal of a file the install created deletes the agent's file,
// the one change that moves the file the agent reads away from its name.
const Change changes[] = {
    { "an install into an agent file that did not exist",
        [](TransactionFixture& f, Manager&) -> Status {
            fs::remove(f.claude_config());
            return {};
        },
        [](TransactionFixture& f, Manager& m) { return f.install_mcp(m); }, true },
    { "an install into an agent file that existed",
        [](TransactionFixture&, Manager&) -> Status { return {}; },
        [](TransactionFixture& f, Manager& m) { return f.install_mcp(m); }, true },
    { "a switch-off", [](TransactionFixture& f, Manager& m) { return f.install_mcp(m); },
        [](TransactionFixture&, Manager& m) { return switch_mcp(m, false); }, true },
    { "a switch-on into an agent file the person deleted meanwhile",
        [](TransactionFixture& f, Manager& m) -> Status {
            QUV_TRY(f.install_mcp(m));
            QUV_TRY(switch_mcp(m, false));
            fs::remove(f.claude_config());
            return {};
        },
        [](TransactionFixture&, Manager& m) { return switch_mcp(m, true); }, true },
    { "a removal from an agent file that existed",
        [](TransactionFixture& f, Manager& m) { return f.install_mcp(m); },
        [](TransactionFixture&, Manager& m) { return remove_mcp(m); }, true },
    { "a removal that gives back the file the install created (none)",
        [](TransactionFixture& f, Manager& m) -> Status {
            fs::remove(f.claude_config());
            return f.install_mcp(m);
        },
        [](TransactionFixture&, Manager& m) { return remove_mcp(m); }, false },
};

// Once: the change answers as it stands, the records agree with the agent's
// file, and no name of the temporary pattern and no pending record is left.
TEST_P(SecondNameTest, AnOldNameThatCannotGoOnceLeavesNoFalseOutcome)
{
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        auto manager = fixture.workspace().load();
        QUV_ASSERT_OK(change.set_up(fixture, manager));
        auto before = mcp_record();
        auto text_before = fs::exists(fixture.claude_config())
            ? std::optional(testing::read_file(fixture.claude_config()))
            : std::nullopt;
        fail_old_names(1);

        auto answer = change.run(fixture, manager);
        set_fill_fault({});

        EXPECT_EQ(answer.has_value(), change.made) << (answer ? "" : answer.error());
        auto record = mcp_record();
        if (!change.made) {
            EXPECT_EQ(answer.error(), os_error_text(EIO));
            EXPECT_EQ(record, before);
            EXPECT_EQ(testing::read_file(fixture.claude_config()), text_before);
        }
        if (record) {
            EXPECT_EQ(fixture.entry_present(*record), !record->disabled);
        }
        EXPECT_FALSE(pending());
        EXPECT_TRUE(temporaries().empty());

        // The next change starts from an agent's file as the workspace had it.
        if (record)
            QUV_ASSERT_OK(remove_mcp(manager));
        testing::write_file(fixture.claude_config(), TransactionFixture::config_text);
    }
}

// For good, until the file system answers again: the install that put the
// agent's new file in place answers success and is recorded; its temporary
// name, a second name of that file now, and any name the clean-up gave the
// file on the way and could not take back either, stay named by the record,
// and every start (and the overview, which runs one) says that it cannot
// remove one of them. Once it can, the next start takes them away, and the
// agent's file stays.
TEST_P(SecondNameTest, AnInstallsSecondNameThatCannotGoIsNamedUntilItGoes)
{
    for (bool taken_back : { true, false }) {
        SCOPED_TRACE(taken_back ? "a name given on the way is taken back" : "no name goes at all");
        fs::remove(fixture.claude_config());
        auto manager = fixture.workspace().load();
        fail_old_names(for_good, !taken_back);

        QUV_ASSERT_OK(fixture.install_mcp(manager));

        auto record = mcp_record();
        ASSERT_TRUE(record.has_value()) << "the install was not recorded";
        EXPECT_TRUE(fixture.entry_present(*record));
        auto recorded
            = QUV_MUST(read_pending(testing::read_file(fixture.workspace().state() / pending_file_name)));
        ASSERT_TRUE(recorded.new_file.has_value());
        const auto& named = *recorded.new_file;
        auto left = temporaries();
        EXPECT_EQ(left.size(), taken_back ? 1u : 2u);
        for (const auto& second : left) {
            EXPECT_TRUE(second == named.path || second == named.aside) << second << " is named by no record";
            EXPECT_EQ(testing::read_file(second), testing::read_file(fixture.claude_config()));
        }
        auto warning = fixture.workspace().load().recover_pending();
        ASSERT_FALSE(warning.has_value());
        EXPECT_TRUE(warning.error() == stays_text(named.path)
            || (named.aside && warning.error() == stays_text(*named.aside)))
            << warning.error();

        set_fill_fault({});
        QUV_ASSERT_OK(fixture.workspace().load().recover_pending());

        EXPECT_FALSE(pending());
        EXPECT_TRUE(temporaries().empty());
        EXPECT_EQ(mcp_record(), record);
        EXPECT_TRUE(fixture.entry_present(*record));
        QUV_ASSERT_OK(remove_mcp(manager));
    }
}

// The connection dropped right after the link, and nothing could be
// removed: once the home is mounted again, the file under the temporary
// name can no longer be told by its number, but it holds the very text that
// stands in the agent's file, which the install put there: the next start
// takes that second name away, and the install stays recorded.
TEST_P(SecondNameTest, ASecondNameIsToldByItsBytesOnceTheHomeIsMountedAgain)
{
    fs::remove(fixture.claude_config());
    auto manager = fixture.workspace().load();
    fail_old_names(for_good, true);
    QUV_ASSERT_OK(fixture.install_mcp(manager));
    set_fill_fault({});
    ASSERT_FALSE(temporaries().empty());
    ASSERT_NO_FATAL_FAILURE(mount_again());

    QUV_ASSERT_OK(fixture.workspace().load().recover_pending());

    EXPECT_FALSE(pending());
    EXPECT_TRUE(temporaries().empty());
    auto record = mcp_record();
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(fixture.entry_present(*record));
}

// A removal that could not take the agent's file away, and could not take
// back the second name it gave the file on the way either: the answer says
// so, names that name and what the person may do; the file, its entry and
// the install stay as they were, and once the person removed the name,
// nothing of the change is left.
TEST_P(SecondNameTest, ARemovalsSecondNameThatCannotGoIsNamedInItsAnswer)
{
    fs::remove(fixture.claude_config());
    auto manager = fixture.workspace().load();
    QUV_ASSERT_OK(fixture.install_mcp(manager));
    auto before = mcp_record();
    auto text = testing::read_file(fixture.claude_config());
    fail_old_names(1, true);

    auto answer = remove_mcp(manager);
    set_fill_fault({});

    auto left = temporaries();
    ASSERT_EQ(left.size(), 1u);
    auto second = left.front();
    auto target = fixture.claude_config();
    QUV_ASSERT_ERROR(answer,
        fmt::format("{}, {} dosyasının ikinci adı olarak kaldı ve QUV skills bu adı kaldıramadı. Onu kendin "
                    "silebilirsin; {} olduğu gibi kalır. {}",
            second.string(), target.string(), target.string(), os_error_text(EIO)));
    EXPECT_EQ(testing::read_file(second), text);
    EXPECT_EQ(testing::read_file(target), text);
    EXPECT_EQ(mcp_record(), before);
    EXPECT_FALSE(pending());

    fs::remove(second);
    EXPECT_EQ(testing::read_file(target), text);
    QUV_ASSERT_OK(remove_mcp(manager));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(mcp_record().has_value());
    EXPECT_TRUE(temporaries().empty());
}

// Another program renames a file of its own onto `name`, in the instant
// after the door gave a file of this program's that name by a hard link.
void put_theirs_at(const fs::path& name)
{
    auto made = name.parent_path() / "theirs.new";
    testing::write_file(made, "another program's file\n");
    std::error_code error;
    fs::rename(made, name, error);
    EXPECT_FALSE(error) << error.message();
}

// A removal that could not take the agent's file away, whose second name
// another program's file took the instant after the link: that file is not
// the one examined, so it stays, and the answer names it.
TEST_P(SecondNameTest, ARemovalLeavesAnotherProgramsFileUnderTheSecondNameAndNamesIt)
{
    fs::remove(fixture.claude_config());
    auto manager = fixture.workspace().load();
    QUV_ASSERT_OK(fixture.install_mcp(manager));
    auto before = mcp_record();
    auto target = fixture.claude_config();
    auto text = testing::read_file(target);
    set_fill_fault([this, target](const fs::path& path, FillStep step) -> std::optional<int> {
        if (step != FillStep::linked || path != target)
            return std::nullopt;
        for (const auto& second : temporaries())
            put_theirs_at(second);
        return EIO;
    });

    auto answer = remove_mcp(manager);
    set_fill_fault({});

    auto left = temporaries();
    ASSERT_EQ(left.size(), 1u);
    auto second = left.front();
    EXPECT_EQ(testing::read_file(second), "another program's file\n");
    QUV_ASSERT_ERROR(answer,
        fmt::format("{}, {} dosyasının ikinci adı olarak kaldı ve QUV skills bu adı kaldıramadı. Onu kendin "
                    "silebilirsin; {} olduğu gibi kalır. {}",
            second.string(), target.string(), target.string(), os_error_text(EIO)));
    EXPECT_EQ(testing::read_file(target), text);
    EXPECT_EQ(mcp_record(), before);
    EXPECT_FALSE(pending());
}

// An install whose clean-up moves its temporary name aside by a hard link
// and cannot remove the old name after it, the aside name taken by another
// program's file the instant after the link: that file is not this
// program's, so no start removes it, then or once the home answers again;
// this program's own name goes.
TEST_P(SecondNameTest, AnInstallLeavesAnotherProgramsFileUnderTheAsideName)
{
    fs::remove(fixture.claude_config());
    auto manager = fixture.workspace().load();
    std::optional<fs::path> theirs;
    set_fill_fault([this, &theirs](const fs::path& path, FillStep step) -> std::optional<int> {
        if (step != FillStep::linked || path.parent_path() != home())
            return std::nullopt;
        for (const auto& aside : temporaries()) {
            if (aside != path && !theirs) {
                put_theirs_at(aside);
                theirs = aside;
            }
        }
        return EIO;
    });

    QUV_ASSERT_OK(fixture.install_mcp(manager));
    ASSERT_TRUE(theirs.has_value()) << "the clean-up moved nothing aside";
    EXPECT_EQ(testing::read_file(*theirs), "another program's file\n");
    EXPECT_FALSE(fixture.workspace().load().recover_pending().has_value());
    EXPECT_EQ(testing::read_file(*theirs), "another program's file\n");

    set_fill_fault({});
    QUV_ASSERT_OK(fixture.workspace().load().recover_pending());

    EXPECT_FALSE(pending());
    EXPECT_EQ(temporaries(), std::vector { *theirs });
    EXPECT_EQ(testing::read_file(*theirs), "another program's file\n");
    auto record = mcp_record();
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(fixture.entry_present(*record));
}

INSTANTIATE_TEST_SUITE_P(Homes, SecondNameTest,
    ::testing::Values(Home::flags_refused, Home::names_numbered_apart, Home::bindfs, Home::sshfs), home_name);

} // namespace
} // namespace quv::core::transactions
