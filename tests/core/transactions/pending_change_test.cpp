/*
 * Checks the text that a change in progress leaves on disk, so that a later start can finish it or
 * undo it. The first tests write records to JSON and read them back, comparing exact text because
 * the order of the members and the omission of unset ones are part of the format. Others read the
 * same text through cut-down tables that stand for the previous version, or read text in the shape
 * earlier versions wrote. The last ones turn from the format to the paths a record may name, which
 * are checked after reading, apart from the parsing itself.
 */
#include <gtest/gtest.h>

#include "core/support/owners.h"
#include "core/transactions/frame.h"
#include "core/transactions/pending_change.h"
#include "core/transactions/record_paths.h"
#include "core/transactions/transaction_fixture.h"
#include "util/json/read.h"
#include "util/json/record.h"

namespace quv::core::transactions {
namespace {

// Fixed values except for the path, so two records built from one path compare equal. Tests that
// need another kind or agent overwrite `type` or `agent_id` afterwards.
Installed skill_record(const std::filesystem::path& path)
{
    Installed record;
    record.id = testing::skill_record_id;
    record.item_id = "skill:acme/tools:demo/SKILL.md";
    record.agent_id = "claude";
    record.name = "demo";
    record.type = "skill";
    record.at = "2026-11-08T15:58:35.116354Z";
    record.path = path.string();
    record.hash = std::string(64, 'c');
    return record;
}

// Each stage builds on the same record: first unfilled, then filled, then moved aside. Both the
// text and the value read back are compared, since a member that the writer and the reader got
// wrong in the same way would still round-trip.
TEST(PendingChangeTest, RoundTripsCompactlyWithTheVariantAsItsOnlyKey)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto pending,
        PendingChange::create(Action::remove, skill_record("/h/.claude/skills/demo"),
            SkillChange { "/h/.claude/skills/.quv-remove-1a2b" }));
    // No id is passed in: `create` makes one itself, so only its length can be checked here.
    EXPECT_EQ(pending.activity_id.size(), 36u);
    QUV_ASSERT_OK_AND_ASSIGN(auto text, write_pending(pending));
    // The record is one line, even where a splice holds a line break, which is written as an
    // escape.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // The action comes first. The failed-write tests rely on this opening to tell a pending record
    // from the other files in the state folder.
    EXPECT_TRUE(text.starts_with("{\"action\":\"remove\",\"activity_id\":")) << text;
    EXPECT_NE(text.find(",\"change\":{\"Skill\":{\"working\":\"/h/.claude/skills/.quv-remove-1a2b\"}}"),
        std::string::npos)
        << text;
    QUV_ASSERT_OK_AND_ASSIGN(auto read, read_pending(text));
    EXPECT_EQ(read, pending);

    // The record is of type skill while the change is one of configuration. `create` does not
    // compare the two; `validate_change` does, and a later test covers it.
    QUV_ASSERT_OK_AND_ASSIGN(
        auto config, PendingChange::create(Action::install, skill_record("/x"), ConfigChange {}));
    config.replaces = "old-id";
    // Named before it is made: the path, no file yet, the splices of its
    // text and the copy of the file they splice.
    config.new_file = NewFile { "/.tmpAb12Cd", std::nullopt, std::nullopt, false,
        std::vector<config_edit::Splice> { { 3, 3, "\"é\": 1,\n" }, { 9, 12, "" } }, "copy.json" };
    QUV_ASSERT_OK_AND_ASSIGN(auto config_text, write_pending(config));
    // A file without an identity is written with device 0 and inode 0, not left out, because the
    // previous version requires both members. The birth time and the filled mark are omitted while
    // unset, whereas the empty before and after of the change are written as null. In the splices,
    // the quotes and the line break are escaped but the é stays as it is.
    EXPECT_NE(config_text.find(R"("change":{"Config":{"before":null,"after":null}},"replaces":"old-id",)"
                               R"("new_file":{"path":"/.tmpAb12Cd","device":0,"inode":0,"splices":[)"
                               R"({"begin":3,"end":3,"text":"\"é\": 1,\n"},{"begin":9,"end":12,"text":""}],)"
                               R"("backup":"copy.json"}})"),
        std::string::npos)
        << config_text;
    // Equality also shows that the two zeros are read back as no identity at all, not as a file
    // with device 0 and inode 0.
    QUV_ASSERT_OK_AND_ASSIGN(auto config_read, read_pending(config_text));
    EXPECT_EQ(config_read, config);

    // Filled: the file's device, inode and birth time come before the mark.
    config.new_file->identity = FileIdentity { 2049, 18446744073709551615u };
    config.new_file->born = 1797420261744198474u;
    config.new_file->filled = true;
    QUV_ASSERT_OK_AND_ASSIGN(auto marked_text, write_pending(config));
    EXPECT_NE(
        marked_text.find(R"("new_file":{"path":"/.tmpAb12Cd","device":2049,"inode":18446744073709551615,)"
                         R"("born":1797420261744198474,"filled":true,"splices":[)"),
        std::string::npos)
        << marked_text;
    QUV_ASSERT_OK_AND_ASSIGN(auto marked_read, read_pending(marked_text));
    EXPECT_EQ(marked_read, config);

    // Where a recovery moves it to be checked.
    config.new_file->aside = "/.tmpZz98Yx";
    QUV_ASSERT_OK_AND_ASSIGN(auto aside_text, write_pending(config));
    // The place it is moved to comes last in the new file's object. The two closing braces end
    // that object and then the record.
    EXPECT_TRUE(aside_text.ends_with(R"("backup":"copy.json","aside":"/.tmpZz98Yx"}})")) << aside_text;
    QUV_ASSERT_OK_AND_ASSIGN(auto aside_read, read_pending(aside_text));
    EXPECT_EQ(aside_read, config);
}

// A skill folder's move into place notes the folder that reserves its name
// last, its members in the order device, inode, born (where the file system
// keeps birth times), changed; a record without it reads as one that notes
// none, and one that gives it only in part is refused.
TEST(PendingChangeTest, NotesTheReservationOfAMoveIntoPlaceLast)
{
    // The text without a reservation is kept in `unnoted`, to be read at the end as a record that
    // has none and to be extended by hand into a damaged one.
    QUV_ASSERT_OK_AND_ASSIGN(auto pending,
        PendingChange::create(Action::install, skill_record("/h/.claude/skills/demo"),
            SkillChange { "/h/.claude/skills/.quv-stage-a1B2c3" }));
    QUV_ASSERT_OK_AND_ASSIGN(auto unnoted, write_pending(pending));
    EXPECT_EQ(unnoted.find("reservation"), std::string::npos) << unnoted;
    for (auto born : { std::optional<std::uint64_t>(1797420261744198474u), std::optional<std::uint64_t>() }) {
        // The change time is one more than the birth time, so writing or reading one in place of
        // the other would fail the comparison.
        pending.reservation = Reservation { { 2049, 18446744073709551615u }, born, 1797420261744198475u };
        QUV_ASSERT_OK_AND_ASSIGN(auto text, write_pending(pending));
        auto member = std::string(R"(,"reservation":{"device":2049,"inode":18446744073709551615,)")
            + (born ? R"("born":1797420261744198474,)" : "") + R"("changed":1797420261744198475}})";
        EXPECT_TRUE(text.ends_with(member)) << text;
        QUV_ASSERT_OK_AND_ASSIGN(auto read, read_pending(text));
        EXPECT_EQ(read, pending);
    }
    QUV_ASSERT_OK_AND_ASSIGN(auto older, read_pending(unnoted));
    EXPECT_FALSE(older.reservation.has_value());
    // Dropping the last brace reopens the record's object, so that a member can be appended; the
    // two braces at the end close the reservation and the record. The birth time is missing here
    // too, but it is optional, so the error names `changed`.
    auto part = read_pending(
        unnoted.substr(0, unnoted.size() - 1) + R"(,"reservation":{"device":2049,"inode":7}})");
    ASSERT_FALSE(part.has_value());
    EXPECT_TRUE(part.error().starts_with("missing field `changed`")) << part.error();
}

// The record as the previous version reads it: the members every version
// requires, each as it knows them.
struct PreviousPendingChange {
    Action action { Action::install };
    std::string activity_id;
    std::string at;
    Installed record;
    // Held as plain JSON, so that the test can compare the whole change as text without going
    // through the current variant types.
    nlohmann::json change;
    std::optional<std::string> replaces;

    static const util::json::Table<PreviousPendingChange> json_table;
};

// The reservation is left out of these six fields on purpose: reading then has to pass over a
// member that the table does not list.
constexpr util::json::Record<PreviousPendingChange, 6> previous_pending_change { "struct PendingAgentChange",
    {
        util::json::field<&PreviousPendingChange::action>("action"),
        util::json::field<&PreviousPendingChange::activity_id>("activity_id"),
        util::json::field<&PreviousPendingChange::at>("at"),
        util::json::field<&PreviousPendingChange::record>("record"),
        util::json::field<&PreviousPendingChange::change>("change"),
        util::json::field<&PreviousPendingChange::replaces>(
            "replaces", util::json::Presence::optional, util::json::Emit::when_present),
    } };

const util::json::Table<PreviousPendingChange> PreviousPendingChange::json_table = previous_pending_change;

// After a downgrade, the previous version reads a record that notes a
// reservation as it read its own: the member it does not know is skipped,
// and the change is what it was.
TEST(PendingChangeTest, ThePreviousVersionReadsARecordThatNotesAReservation)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto pending,
        PendingChange::create(
            Action::enable, skill_record("/h/.claude/skills/demo"), SkillChange { "/state/disabled/demo" }));
    pending.replaces = "old-id";
    // The birth time is unset, so this covers the shorter form of the reservation.
    pending.reservation = Reservation { { 2049, 7 }, std::nullopt, 5 };
    QUV_ASSERT_OK_AND_ASSIGN(auto text, write_pending(pending));

    QUV_ASSERT_OK_AND_ASSIGN(auto read, util::json::read_text<PreviousPendingChange>(text));

    EXPECT_EQ(read.action, Action::enable);
    EXPECT_EQ(read.activity_id, pending.activity_id);
    EXPECT_EQ(read.at, pending.at);
    EXPECT_EQ(read.record, pending.record);
    EXPECT_EQ(read.change.dump(), R"({"Skill":{"working":"/state/disabled/demo"}})");
    EXPECT_EQ(read.replaces, pending.replaces);
}

// The new file as the previous version reads it: device and inode required,
// the file removed while it is the one they tell.
struct PreviousNewFile {
    std::string path;
    std::uint64_t device { 0 };
    // Device and inode are required when read, so the zeros that the test finds come from the
    // record's text and not from these defaults.
    std::uint64_t inode { 0 };
    std::optional<std::uint64_t> born;
    bool filled { false };

    static const util::json::Table<PreviousNewFile> json_table;
};

constexpr util::json::Record<PreviousNewFile, 5> previous_new_file_record { "struct NewFile",
    {
        util::json::field<&PreviousNewFile::path>("path"),
        util::json::field<&PreviousNewFile::device>("device"),
        util::json::field<&PreviousNewFile::inode>("inode"),
        util::json::field<&PreviousNewFile::born>(
            "born", util::json::Presence::optional, util::json::Emit::when_present),
        util::json::field<&PreviousNewFile::filled>("filled", util::json::Presence::defaulted),
    } };

const util::json::Table<PreviousNewFile> PreviousNewFile::json_table = previous_new_file_record;

// Lists the new file alone. The text read through it is a whole record, whose other members are
// skipped.
struct PreviousRecord {
    std::optional<PreviousNewFile> new_file;

    static const util::json::Table<PreviousRecord> json_table;
};

constexpr util::json::Record<PreviousRecord, 1> previous_record { "struct PendingAgentChange",
    { util::json::field<&PreviousRecord::new_file>(
        "new_file", util::json::Presence::optional, util::json::Emit::when_present) } };

const util::json::Table<PreviousRecord> PreviousRecord::json_table = previous_record;

// After a downgrade, the previous version reads a record whose new file is
// not filled yet, as it read its own, and finds no file by it: device 0 and
// inode 0, which no file has, so it takes nothing for the change's new file
// and blocks nothing as a damaged record.
TEST(PendingChangeTest, ThePreviousVersionReadsARecordBeforeTheFilledMarkAndFindsNoFileByIt)
{
    testing::TransactionFixture fixture;
    auto manager = fixture.workspace().load();
    {
        // The install stops once its record is written, before the new file is made, and leaves
        // the record on disk to be read below. The braces end the simulated crash before anything
        // else runs.
        testing::CrashOnce crash(CrashPoint::record_written);
        QUV_ASSERT_ERROR(fixture.install_mcp(manager), simulated_crash);
    }
    auto text = testing::read_file(pending_path(manager));
    QUV_ASSERT_OK_AND_ASSIGN(auto read, util::json::read_text<PreviousRecord>(text));
    ASSERT_TRUE(read.new_file.has_value()) << text;
    EXPECT_EQ(read.new_file->device, 0u);
    EXPECT_EQ(read.new_file->inode, 0u);
    EXPECT_FALSE(read.new_file->filled);
    // The new file would be made beside this one, so its device is not 0 either, and the device in
    // the record cannot match it.
    EXPECT_NE(testing::status_of(fixture.claude_config()).st_dev, 0u);
    // The current version reads the same zeros as a file that is named but not yet made.
    EXPECT_FALSE(QUV_MUST(read_pending(text)).new_file->identity.has_value());
}

// Records that earlier versions wrote read as they did: a new file named by
// its device and inode from the start, with or without the birth time and
// the filled mark, and no splices.
TEST(PendingChangeTest, ReadsTheNewFileOfEarlierRecords)
{
    QUV_ASSERT_OK_AND_ASSIGN(
        auto config, PendingChange::create(Action::install, skill_record("/x"), ConfigChange {}));
    auto text = QUV_MUST(write_pending(config));
    // Takes off the record's closing brace. Each case below appends a `new_file` member and closes
    // the record again.
    text.pop_back();
    for (const auto& [member, file] : std::initializer_list<std::pair<const char*, NewFile>> {
             { R"({"path":"/.tmpAb12Cd","device":2049,"inode":7})",
                 NewFile { "/.tmpAb12Cd", FileIdentity { 2049, 7 }, std::nullopt, false, std::nullopt } },
             { R"({"path":"/.tmpAb12Cd","device":2049,"inode":7,"born":5,"filled":true})",
                 NewFile { "/.tmpAb12Cd", FileIdentity { 2049, 7 }, 5u, true, std::nullopt } },
         }) {
        QUV_ASSERT_OK_AND_ASSIGN(auto read, read_pending(text + R"(,"new_file":)" + member + "}"));
        EXPECT_EQ(read.new_file, file) << member;
    }
    // A file is told by its device and inode together, or by neither.
    QUV_ASSERT_ERROR(
        read_pending(text + R"(,"new_file":{"path":"/.tmpAb12Cd","device":2049}})"), "missing field `inode`");
    // The splice begins at 4 and ends at 3. One that begins and ends at the same place is valid,
    // as in the first test, where it only inserts text.
    QUV_ASSERT_ERROR(
        read_pending(
            text + R"(,"new_file":{"path":"/.tmpAb12Cd","splices":[{"begin":4,"end":3,"text":""}]}})"),
        "invalid splice: its end comes before its begin");
}

// Only a new file beside the agent's file, under the temporary pattern, is
// ever taken for the change's own.
TEST(PendingChangeTest, NamesOnlyANewFileBesideTheRecordsPath)
{
    auto record = skill_record("/h/.claude.json");
    // The record's path lies in `/h`, so the file must be directly in that folder, neither below
    // it nor above it. The name needs six characters after `.tmp`: `Ab12Cd` has them, `Ab12C` is
    // one short.
    for (const auto& [path, beside] : std::initializer_list<std::pair<const char*, bool>> {
             { "/h/.tmpAb12Cd", true },
             { "/h/.tmpAb12C", false },
             { "/h/notes.txt", false },
             { "/h/sub/.tmpAb12Cd", false },
             { "/.tmpAb12Cd", false },
         }) {
        QUV_ASSERT_OK_AND_ASSIGN(
            auto pending, PendingChange::create(Action::install, record, ConfigChange {}));
        // With no new file noted there is nothing to take for the change's own.
        EXPECT_FALSE(pending.new_file_beside_record());
        pending.new_file = NewFile { path };
        EXPECT_EQ(pending.new_file_beside_record(), beside) << path;
    }
}

TEST(PendingChangeTest, RefusesAChangeThatNamesNoKnownVariant)
{
    QUV_ASSERT_OK_AND_ASSIGN(
        auto pending, PendingChange::create(Action::install, skill_record("/x"), ConfigChange {}));
    auto text = QUV_MUST(write_pending(pending));
    auto pos = text.find("{\"Config\"");
    // Everything from the change onwards is replaced. Of the three closing braces, the first ends
    // the empty value, the second the change and the third the record, so the text is still valid
    // JSON and only the variant's name is at fault.
    auto broken = text.substr(0, pos) + "{\"Other\":{}}}";
    QUV_ASSERT_ERROR(read_pending(broken), "unknown variant `Other`, expected `Config` or `Skill`");
}

struct StagingCase {
    Action action;
    const char* working;
    bool accepted;
};

class StagingPathTest : public ::testing::TestWithParam<StagingCase> { };

TEST_P(StagingPathTest, AcceptsOnlyASiblingWithTheActionsPrefix)
{
    const auto& param = GetParam();
    // `create` takes whatever working path it is given. The path is judged when `staging_path` is
    // called, so a record read from disk can be checked in the same way.
    auto pending = QUV_MUST(
        PendingChange::create(param.action, skill_record("/h/skills/demo"), SkillChange { param.working }));
    auto path = pending.staging_path();
    if (param.accepted) {
        ASSERT_TRUE(path.has_value()) << path.error();
        EXPECT_EQ(*path, std::filesystem::path(param.working));
    } else {
        QUV_ASSERT_ERROR(path, "Invalid agent transaction staging path.");
    }
}

// The skill is at `/h/skills/demo`, so a staged folder must be in `/h/skills`. An install needs
// the `.quv-stage-` prefix and a removal `.quv-remove-`, each refusing the other's. Something must
// follow the prefix: a hyphen within it passes, an underscore does not. A switch-off is not held
// to the sibling rule, and `validate_change` checks its folder instead.
INSTANTIATE_TEST_SUITE_P(Cases, StagingPathTest,
    ::testing::Values(StagingCase { Action::install, "/h/skills/.quv-stage-aB3x9Z", true },
        StagingCase { Action::remove, "/h/skills/.quv-remove-0b7f4a52-3c1e", true },
        StagingCase { Action::install, "/h/skills/.quv-remove-abc", false },
        StagingCase { Action::remove, "/h/skills/.quv-stage-abc", false },
        StagingCase { Action::install, "/h/skills/.quv-stage-", false },
        StagingCase { Action::install, "/h/skills/.quv-stage-a_b", false },
        StagingCase { Action::install, "/h/other/.quv-stage-abc", false },
        StagingCase { Action::disable, "/anywhere/at/all", true }));

TEST(ValidateChangeTest, RefusesUnknownAgentsMismatchedKindsAndForeignDisabledFolders)
{
    testing::TransactionFixture fixture;
    auto manager = fixture.workspace().load();
    auto record = skill_record(fixture.skill_folder());

    auto unknown = record;
    unknown.agent_id = "nobody";
    QUV_ASSERT_ERROR(
        validate_change(manager, QUV_MUST(PendingChange::create(Action::install, unknown, SkillChange {}))),
        "Invalid agent in transaction.");
    QUV_ASSERT_ERROR(
        validate_change(manager, QUV_MUST(PendingChange::create(Action::install, record, ConfigChange {}))),
        "Invalid agent transaction type.");
    // `staging_path` accepts any folder for a switch-off, so this refusal comes from comparing it
    // with the folder meant for this record's disabled copy.
    QUV_ASSERT_ERROR(
        validate_change(manager,
            QUV_MUST(PendingChange::create(Action::disable, record, SkillChange { "/tmp/elsewhere" }))),
        "Invalid agent transaction staging path.");
    // The same record and action pass with the folder that `disabled_folder` gives, which shows
    // that the path alone caused the refusal above.
    QUV_ASSERT_OK(validate_change(manager,
        QUV_MUST(PendingChange::create(
            Action::disable, record, SkillChange { disabled_folder(manager, record) }))));
}

TEST(CheckRecordPathsTest, KeepsRecordsInsideTheirAgentsFolders)
{
    testing::TransactionFixture fixture;
    auto claude = fixture.claude();
    auto codex = fixture.workspace().agent("codex");
    auto opencode = fixture.workspace().agent("opencode");

    QUV_ASSERT_OK(check_record_paths(skill_record(claude.skills / "demo"), claude));
    QUV_ASSERT_ERROR(
        check_record_paths(skill_record(claude.root / "demo"), claude), "Geçersiz kurulum yolu.");
    // Appending an empty name leaves the skills folder itself with a trailing slash. Accepting it
    // would let one record stand for the folder of every skill.
    QUV_ASSERT_ERROR(check_record_paths(skill_record(claude.skills / ""), claude), "Geçersiz kurulum yolu.");
    QUV_ASSERT_OK(check_record_paths(skill_record(codex.root / "skills" / "demo"), codex));
    // Joining paths does not resolve the `..`, so the check sees it as written. The path starts
    // inside `skills` but leads to `x` directly under the agent's root, which a comparison of the
    // beginning alone would miss.
    QUV_ASSERT_ERROR(check_record_paths(skill_record(claude.root / "skills" / ".." / "x"), claude),
        "Geçersiz kurulum yolu.");

    // For this type the path is the configuration file, not a folder, and the type decides which
    // rule and which error text apply. Being under the agent's root is not enough: `settings.json`
    // there is refused.
    auto mcp = skill_record(claude.config);
    mcp.type = "mcp";
    QUV_ASSERT_OK(check_record_paths(mcp, claude));
    mcp.path = (claude.root / "settings.json").string();
    QUV_ASSERT_ERROR(check_record_paths(mcp, claude), "Geçersiz yapılandırma yolu.");
    mcp.path = (opencode.root / "opencode.jsonc").string();
    QUV_ASSERT_OK(check_record_paths(mcp, opencode));
}

} // namespace
} // namespace quv::core::transactions
