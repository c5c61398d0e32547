#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "core/backups/backup_name.h"
#include "core/config_edit/text_layout.h"
#include "core/files/file_descriptor.h"
#include "core/files/flagged_rename.h"
#include "core/files/full_disk.h"
#include "core/files/pinned_file.h"
#include "core/files/read_optional.h"
#include "core/files/replace_unchanged.h"
#include "core/files/temporary_file.h"
#include "core/support/fuse_view.h"
#include "core/support/immutable_mark.h"
#include "core/support/owners.h"
#include "core/support/refusal_texts.h"
#include "core/support/rename_ways.h"
#include "core/transactions/frame.h"
#include "core/transactions/left_folders.h"
#include "core/transactions/recover.h"
#include "core/transactions/set_aside.h"
#include "core/transactions/transaction_fixture.h"
#include "util/crypto/digest.h"

namespace quv::core {
namespace {

using quv::testing::PlayedWay;
using quv::testing::rename_ways;
using quv::testing::RenameWay;
using quv::testing::TransactionFixture;
using transactions::CrashPoint;

// What must agree between a workspace and the side of a change it settled
// on: the records as the user sees them, the configuration's bytes, the
// skill folders by content and the switched-off folders.
struct Snapshot {
    std::vector<std::tuple<std::string, std::string, bool>> records;
    std::size_t history { 0 };
    std::string config;
    std::map<std::string, std::string> skills;
    std::map<std::string, std::string> disabled;

    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

std::map<std::string, std::string> folder_hashes(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> hashes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        auto hash = skill_fingerprint(entry.path());
        hashes[entry.path().filename().string()] = hash && *hash ? **hash : "?";
    }
    return hashes;
}

Snapshot snapshot(TransactionFixture& fixture)
{
    auto manager = fixture.workspace().load();
    Snapshot shot;
    for (const auto& record : manager.store().installed)
        shot.records.emplace_back(record.item_id, record.type, record.disabled);
    shot.history = manager.store().history.size();
    shot.config = testing::read_file(fixture.claude_config());
    shot.skills = folder_hashes(fixture.claude().skills);
    shot.disabled = {};
    for (const auto& [name, hash] : folder_hashes(fixture.workspace().state() / "disabled"))
        shot.disabled["*"] = hash; // record ids differ between runs; the content must not
    return shot;
}

// Whenever a change is pending, the copy of the agent's file as it was
// before the change is in the backups folder, whole: its digest is the
// record's "before". From the pending record on, the file may be swapped at
// any instant, so its copy must be in place first.
void expect_backup_whole(const TransactionFixture& fixture)
{
    auto state = fixture.workspace().state();
    auto text = read_optional(state / transactions::pending_file_name);
    ASSERT_TRUE(text.has_value()) << text.error();
    if (!*text)
        return;
    QUV_ASSERT_OK_AND_ASSIGN(auto pending, transactions::read_pending(**text));
    const auto* change = std::get_if<transactions::ConfigChange>(&pending.change);
    if (!change || !change->before)
        return;
    std::vector<std::string> digests;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(state / "backups", error))
        digests.push_back(util::crypto::sha256_hex(testing::read_file(entry.path())));
    EXPECT_THAT(digests, ::testing::Contains(*change->before))
        << "no whole backup of the file before the change";
}

// Every record agrees with the agent's files.
void expect_consistent(TransactionFixture& fixture, bool entries_checked)
{
    auto manager = fixture.workspace().load();
    EXPECT_FALSE(std::filesystem::exists(transactions::pending_path(manager)));
    EXPECT_FALSE(testing::has_working_folders(fixture.claude().skills));
    for (const auto& record : manager.store().installed) {
        if (record.type == "skill") {
            auto place = record.disabled ? transactions::disabled_folder(manager, record)
                                         : std::filesystem::path(record.path);
            auto hash = skill_fingerprint(place);
            ASSERT_TRUE(hash && *hash) << place;
            EXPECT_EQ(**hash, record.hash);
        } else if (entries_checked) {
            EXPECT_EQ(fixture.entry_present(record), !record.disabled);
        }
    }
}

struct Scenario {
    const char* name;
    std::function<Status(TransactionFixture&, Manager&)> setup;
    std::function<Status(TransactionFixture&, Manager&)> run;
    // A repair starts from an entry taken out by hand.
    bool starts_consistent { true };
    // The change deletes the agent's file, writing no new one (a removal
    // that gives back a file the install created).
    bool deletes_config { false };
};

Status nothing(TransactionFixture&, Manager&)
{
    return {};
}

Status install_skill(TransactionFixture& fixture, Manager& manager)
{
    return fixture.install_skill(manager);
}

Status install_mcp(TransactionFixture& fixture, Manager& manager)
{
    return fixture.install_mcp(manager);
}

Status switch_record(Manager& manager, std::string_view type, bool enabled)
{
    auto record = TransactionFixture::record_of(manager, type);
    if (!record)
        return fail("no record");
    auto changed = manager.set_enabled(record->id, enabled);
    return changed ? Status {} : fail(changed.error());
}

Status remove_record(Manager& manager, std::string_view type)
{
    auto record = TransactionFixture::record_of(manager, type);
    return record ? manager.remove(record->id) : fail("no record");
}

const Scenario scenarios[] = {
    { "install_skill", nothing, install_skill },
    { "install_mcp", nothing, install_mcp },
    { "remove_skill", install_skill, [](auto&, Manager& m) { return remove_record(m, "skill"); } },
    { "remove_mcp", install_mcp, [](auto&, Manager& m) { return remove_record(m, "mcp"); } },
    { "disable_skill", install_skill, [](auto&, Manager& m) { return switch_record(m, "skill", false); } },
    { "enable_skill",
        [](TransactionFixture& f, Manager& m) -> Status {
            QUV_TRY(f.install_skill(m));
            return switch_record(m, "skill", false);
        },
        [](auto&, Manager& m) { return switch_record(m, "skill", true); } },
    { "disable_mcp", install_mcp, [](auto&, Manager& m) { return switch_record(m, "mcp", false); } },
    { "enable_mcp",
        [](TransactionFixture& f, Manager& m) -> Status {
            QUV_TRY(f.install_mcp(m));
            return switch_record(m, "mcp", false);
        },
        [](auto&, Manager& m) { return switch_record(m, "mcp", true); } },
    // A switched-off entry of a file that the install created: the removal
    // deletes the file in one step, without putting the entry back first.
    { "remove_switched_off_mcp",
        [](TransactionFixture& f, Manager& m) -> Status {
            std::filesystem::remove(f.claude_config());
            QUV_TRY(f.install_mcp(m));
            return switch_record(m, "mcp", false);
        },
        [](auto&, Manager& m) { return remove_record(m, "mcp"); }, true, true },
    { "repair_mcp",
        [](TransactionFixture& f, Manager& m) -> Status {
            QUV_TRY(f.install_mcp(m));
            // The user takes the entry out by hand.
            testing::write_file(f.claude_config(), TransactionFixture::config_text);
            return {};
        },
        [](auto&, Manager& m) -> Status {
            auto record = TransactionFixture::record_of(m, "mcp");
            if (!record)
                return fail("no record");
            auto repaired = m.repair_checked(
                record->id, testing::mcp_item(), std::nullopt, {}, util::http::Endpoints::compiled_in());
            return repaired ? Status {} : fail(repaired.error());
        },
        false },
};

// The install of a skill, a change that moves a folder into place and needs
// nothing set up first.
const Scenario& skill_install()
{
    const auto& scenario = scenarios[0];
    EXPECT_STREQ(scenario.name, "install_skill");
    return scenario;
}

// The install of an MCP entry, a change that writes the agent's new file
// and needs nothing set up first.
const Scenario& mcp_install()
{
    const auto& scenario = scenarios[1];
    EXPECT_STREQ(scenario.name, "install_mcp");
    return scenario;
}

// The end of a test case's name that tells the way its home's file system
// answers renames.
std::string way_suffix(RenameWay way)
{
    const char* suffixes[] = { "", "_flags_refused", "_names_numbered_apart" };
    return suffixes[static_cast<int>(way)];
}

// The ways without the flags: NFS and bindfs, and sshfs, which numbers the
// two names of a file that a move by a hard link makes apart.
constexpr RenameWay ways_without_flags[] = { RenameWay::flags_refused, RenameWay::names_numbered_apart };

struct CrashCase {
    const Scenario* scenario;
    CrashPoint point;
    RenameWay way;
};

std::string case_name(const ::testing::TestParamInfo<CrashCase>& info)
{
    const char* points[] = { "record_written", "step_done", "committed" };
    return std::string(info.param.scenario->name) + "_" + points[static_cast<int>(info.param.point)]
        + way_suffix(info.param.way);
}

std::vector<CrashCase> all_cases()
{
    std::vector<CrashCase> cases;
    for (const auto& scenario : scenarios) {
        for (auto point : { CrashPoint::record_written, CrashPoint::step_done, CrashPoint::committed }) {
            for (auto way : rename_ways)
                cases.push_back({ &scenario, point, way });
        }
    }
    return cases;
}

// Runs the scenario in a child process that dies where `arm_crash` says, as
// a power cut would: no destructor, no clean-up.
void run_crashing(
    TransactionFixture& fixture, const Scenario& scenario, const std::function<void()>& arm_crash)
{
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        arm_crash();
        auto manager = fixture.workspace().load();
        auto status = scenario.run(fixture, manager);
        ::_exit(status ? 3 : 4);
    }
    int wait_status = 0;
    ASSERT_EQ(::waitpid(child, &wait_status, 0), child);
    ASSERT_TRUE(WIFEXITED(wait_status));
    ASSERT_EQ(WEXITSTATUS(wait_status), 0) << "the child did not reach the crash point";
    expect_backup_whole(fixture);
}

// The scenario's state before its change, in `fixture`.
void set_up(TransactionFixture& fixture, const Scenario& scenario)
{
    auto manager = fixture.workspace().load();
    QUV_ASSERT_OK(scenario.setup(fixture, manager));
}

// What the scenario's change leaves when nothing cuts it short.
void run_uncut(const Scenario& scenario, Snapshot& after)
{
    TransactionFixture reference;
    set_up(reference, scenario);
    auto manager = reference.workspace().load();
    QUV_ASSERT_OK(scenario.run(reference, manager));
    after = snapshot(reference);
}

class CrashRecoveryTest : public ::testing::TestWithParam<CrashCase> { };

// Where the file system refuses renameat2's flags, every change and its
// recovery end as they do where it gives them.
TEST_P(CrashRecoveryTest, RecoverySettlesOnOneSideAndLeavesNothingBehind)
{
    const auto& [scenario, point, way] = GetParam();

    Snapshot after;
    ASSERT_NO_FATAL_FAILURE(run_uncut(*scenario, after));
    TransactionFixture fixture;
    ASSERT_NO_FATAL_FAILURE(set_up(fixture, *scenario));
    auto before = snapshot(fixture);
    PlayedWay played(way);

    run_crashing(fixture, *scenario, [point] {
        transactions::set_crash_hook([point](CrashPoint reached) {
            if (reached == point)
                ::_exit(0);
            return false;
        });
    });

    auto restarted = fixture.workspace().load();
    QUV_ASSERT_OK(restarted.recover_pending());
    expect_consistent(fixture, scenario->starts_consistent || point != CrashPoint::record_written);
    // Before the step nothing happened; after it the change is completed.
    EXPECT_EQ(snapshot(fixture), point == CrashPoint::record_written ? before : after);
}

INSTANTIATE_TEST_SUITE_P(
    EveryStepOfEveryChange, CrashRecoveryTest, ::testing::ValuesIn(all_cases()), case_name);

class CrashAfterTheSwapTest : public ::testing::TestWithParam<const Scenario*> { };

// A crash right after the new configuration was swapped in, before the file
// that came out was checked and removed: recovery settles on the new side,
// and the file that came out stays beside the agent's file under a temporary
// name, with its content and mode, where nothing takes it for anything else.
TEST_P(CrashAfterTheSwapTest, RecoverySettlesOnTheNewSideAndTheOldFileStaysAside)
{
    const auto* scenario = GetParam();
    Snapshot after;
    ASSERT_NO_FATAL_FAILURE(run_uncut(*scenario, after));
    TransactionFixture fixture;
    ASSERT_NO_FATAL_FAILURE(set_up(fixture, *scenario));
    std::filesystem::permissions(fixture.claude_config(), std::filesystem::perms(0640));
    auto before = testing::read_file(fixture.claude_config());

    run_crashing(fixture, *scenario, [] {
        set_replace_seams({ .at_step = [](ReplaceStep step) {
            if (step == ReplaceStep::after_swap)
                ::_exit(0);
        } });
    });

    auto restarted = fixture.workspace().load();
    QUV_ASSERT_OK(restarted.recover_pending());
    expect_consistent(fixture, true);
    EXPECT_EQ(snapshot(fixture), after);
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(fixture.workspace().home())) {
        if (is_temporary_name(entry.path().filename().string()))
            aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(testing::read_file(aside[0]), before);
    std::vector<std::filesystem::path> kept { aside[0] };
    if (!scenario->deletes_config)
        kept.push_back(fixture.claude_config());
    for (const auto& path : kept)
        EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640)) << path;
}

// The agent saves its file, with the install's entry as it stood, as
// Claude Code does as it runs: a new file renamed over it.
void save_as_the_agent(const TransactionFixture& fixture)
{
    auto config = fixture.claude_config();
    auto saved = testing::read_file(config);
    auto theme = saved.find("\"dark\"");
    ASSERT_NE(theme, std::string::npos);
    saved.replace(theme, 6, "\"light\"");
    testing::write_file(config.parent_path() / "saving", saved);
    std::filesystem::rename(config.parent_path() / "saving", config);
}

class CrashWhileTheNewFileIsWrittenTest : public ::testing::TestWithParam<const Scenario*> { };

// The names of the temporary pattern beside the agent's file.
std::vector<std::string> temporaries_beside(const TransactionFixture& fixture)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(fixture.workspace().home())) {
        if (is_temporary_name(entry.path().filename().string()))
            names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    return names;
}

// Arms a crash while the new configuration is written beside the agent's
// file in `home`.
void crash_while_written(const std::filesystem::path& home)
{
    set_fill_fault([home](const std::filesystem::path& temporary, FillStep step) -> std::optional<int> {
        if (temporary.parent_path() == home && step == FillStep::written)
            ::_exit(0);
        return std::nullopt;
    });
}

// What happens while the program lies killed with its new configuration
// half written.
enum class Meanwhile {
    nothing,
    // Another program renames a file of its own over the new file's name.
    the_name_taken,
    // The agent saves its file (Claude Code does as it runs), with the
    // install's entry as it stood; the new file was cut short by the kill.
    the_agent_saves,
};

// A crash while the new configuration is written (a large file takes a
// while) leaves it beside the agent's file, named in the pending record.
// Recovery drops the change, which never landed, and removes that file, and
// only that one: a file of the user's with a name of the same pattern stays,
// and so does whatever stands under the recorded name once it is no longer
// the file this program made. The agent's own save meanwhile is no conflict:
// its file stays as it saved it, the install as it was, and the new file cut
// short goes all the same.
TEST_P(CrashWhileTheNewFileIsWrittenTest, RecoveryRemovesTheNewFileAndNothingElse)
{
    const auto* scenario = GetParam();
    for (auto meanwhile : { Meanwhile::nothing, Meanwhile::the_name_taken, Meanwhile::the_agent_saves }) {
        const char* traces[] = { "nothing meanwhile", "the name now holds another file", "the agent saved" };
        SCOPED_TRACE(traces[static_cast<int>(meanwhile)]);
        TransactionFixture fixture;
        ASSERT_NO_FATAL_FAILURE(set_up(fixture, *scenario));
        auto before = snapshot(fixture);
        auto users = fixture.workspace().home() / ".tmpMine01";
        testing::write_file(users, "the user's own");
        auto home = fixture.workspace().home();

        run_crashing(fixture, *scenario, [home] { crash_while_written(home); });
        auto left = temporaries_beside(fixture);
        ASSERT_EQ(left.size(), 2u) << "the crash left no new file";
        auto written = home / (left[0] == users.filename() ? left[1] : left[0]);
        auto config = fixture.claude_config();
        if (meanwhile == Meanwhile::the_name_taken) {
            // Renamed over it, as programs write their files.
            testing::write_file(home / "another", "another file");
            std::filesystem::rename(home / "another", written);
        } else if (meanwhile == Meanwhile::the_agent_saves) {
            std::filesystem::resize_file(written, std::filesystem::file_size(written) / 2);
            ASSERT_NO_FATAL_FAILURE(save_as_the_agent(fixture));
            before.config = testing::read_file(config);
        }

        auto restarted = fixture.workspace().load();
        QUV_ASSERT_OK(restarted.recover_pending());

        expect_consistent(fixture, scenario->starts_consistent);
        EXPECT_EQ(snapshot(fixture), before);
        EXPECT_EQ(testing::read_file(users), "the user's own");
        bool taken = meanwhile == Meanwhile::the_name_taken;
        EXPECT_EQ(std::filesystem::exists(written), taken);
        EXPECT_EQ(temporaries_beside(fixture).size(), taken ? 2u : 1u);
    }
}

// The name first drawn for the new file is taken by another program's file
// when the file is made: another is drawn, and the record names it before
// the file is made under it. A crash while that file is written then leaves
// nothing of it after the next start, and the other program's file stays.
TEST(CrashAfterANameDrawnAgainTest, TheNextStartRemovesTheFileUnderTheNameDrawnAgainAndNothingElse)
{
    TransactionFixture fixture;
    auto before = snapshot(fixture);
    auto home = fixture.workspace().home();

    run_crashing(fixture, mcp_install(), [home] {
        auto first = std::make_shared<std::optional<std::filesystem::path>>();
        set_fill_fault([=](const std::filesystem::path& path, FillStep step) -> std::optional<int> {
            if (path.parent_path() != home || !is_temporary_name(path.filename().native()))
                return std::nullopt;
            if (step == FillStep::made && !*first) {
                *first = path;
                testing::write_file(path, "another program's");
            } else if (step == FillStep::written) {
                ::_exit(0);
            }
            return std::nullopt;
        });
    });
    auto left = temporaries_beside(fixture);
    ASSERT_EQ(left.size(), 2u) << "no name was drawn again";

    QUV_ASSERT_OK(fixture.workspace().load().recover_pending());

    auto kept = temporaries_beside(fixture);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(testing::read_file(home / kept[0]), "another program's");
    expect_consistent(fixture, true);
    EXPECT_EQ(snapshot(fixture), before);
}

// An install killed while its new configuration is written, in `fixture`:
// the new file's path.
std::filesystem::path new_file_of_a_killed_install(TransactionFixture& fixture)
{
    auto home = fixture.workspace().home();
    run_crashing(fixture, mcp_install(), [home] { crash_while_written(home); });
    auto left = temporaries_beside(fixture);
    EXPECT_EQ(left.size(), 1u) << "the crash left no new file";
    return left.empty() ? std::filesystem::path() : home / left[0];
}

// Another program renames a file of its own onto the new file's name while
// the next start is on its way to removing the new file (here while the
// start writes its record before the removal): the file checked is the file
// removed, so the other program's file stays under its name, whole, and
// nothing else is left.
TEST(RecoveryOfTheNewFileTest, AFileRenamedOntoTheNameMeanwhileStays)
{
    TransactionFixture fixture;
    auto before = snapshot(fixture);
    auto named = new_file_of_a_killed_install(fixture);
    ASSERT_FALSE(named.empty());
    auto home = fixture.workspace().home();
    auto state = fixture.workspace().state();
    bool renamed = false;
    set_fill_fault([&](const std::filesystem::path& path, FillStep step) -> std::optional<int> {
        if (!renamed && step == FillStep::made && path.parent_path() == state) {
            renamed = true;
            testing::write_file(home / "another", "another program's");
            std::filesystem::rename(home / "another", named);
        }
        return std::nullopt;
    });

    QUV_ASSERT_OK(fixture.workspace().load().recover_pending());
    set_fill_fault({});

    EXPECT_TRUE(renamed) << "the start wrote nothing before the removal";
    EXPECT_EQ(testing::read_file(named), "another program's");
    EXPECT_EQ(temporaries_beside(fixture), std::vector { named.filename().string() });
    expect_consistent(fixture, true);
    EXPECT_EQ(snapshot(fixture), before);
}

// Runs a start in a child process that dies where `arm_crash` says.
void kill_a_start(TransactionFixture& fixture, const std::function<void()>& arm_crash)
{
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        arm_crash();
        auto recovered = fixture.workspace().load().recover_pending();
        ::_exit(recovered ? 3 : 4);
    }
    int wait_status = 0;
    ASSERT_EQ(::waitpid(child, &wait_status, 0), child);
    ASSERT_TRUE(WIFEXITED(wait_status));
    ASSERT_EQ(WEXITSTATUS(wait_status), 0) << "the start did not reach the point where it is killed";
}

// Where a start that removes the new file an install cut short left is
// killed: while it writes the record that names the file's place aside
// (before the record lands), right before the move, and right after it.
enum class AsideStep { record_written, moving, moved };

struct AsideCase {
    AsideStep step;
    RenameWay way;
};

class KilledWhileMovingTheNewFileAsideTest : public ::testing::TestWithParam<AsideCase> { };

// The record names the place aside before the file moves there, and the
// next start looks there first: whatever step the kill cut, however the
// file system answers renames, nothing of the new file is left after it.
TEST_P(KilledWhileMovingTheNewFileAsideTest, TheNextStartLeavesNothing)
{
    const auto [step, way] = GetParam();
    TransactionFixture fixture;
    auto before = snapshot(fixture);
    auto named = new_file_of_a_killed_install(fixture);
    ASSERT_FALSE(named.empty());
    auto state = fixture.workspace().state();
    PlayedWay played(way);

    kill_a_start(fixture, [&, step = step] {
        if (step == AsideStep::moved) {
            transactions::set_crash_hook([](CrashPoint reached) {
                if (reached == CrashPoint::moved_aside)
                    ::_exit(0);
                return false;
            });
            return;
        }
        set_fill_fault([&, step](const std::filesystem::path& path, FillStep at) -> std::optional<int> {
            bool reached = step == AsideStep::record_written ? path.parent_path() == state : path == named;
            if (reached && at == FillStep::renamed)
                ::_exit(0);
            return std::nullopt;
        });
    });
    ASSERT_EQ(temporaries_beside(fixture).size(), 1u);

    QUV_ASSERT_OK(fixture.workspace().load().recover_pending());

    EXPECT_TRUE(temporaries_beside(fixture).empty());
    expect_consistent(fixture, true);
    EXPECT_EQ(snapshot(fixture), before);
}

std::vector<AsideCase> aside_cases()
{
    std::vector<AsideCase> cases;
    for (auto way : rename_ways) {
        for (auto step : { AsideStep::record_written, AsideStep::moving, AsideStep::moved })
            cases.push_back({ step, way });
    }
    return cases;
}

std::string aside_case_name(const ::testing::TestParamInfo<AsideCase>& info)
{
    const char* steps[] = { "record_written", "moving", "moved" };
    return std::string(steps[static_cast<int>(info.param.step)]) + way_suffix(info.param.way);
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, KilledWhileMovingTheNewFileAsideTest, ::testing::ValuesIn(aside_cases()), aside_case_name);

// Rewrites the pending record as `change` says.
void rewrite_pending(
    const TransactionFixture& fixture, const std::function<void(transactions::PendingChange&)>& change)
{
    auto path = fixture.workspace().state() / transactions::pending_file_name;
    auto pending = QUV_MUST(transactions::read_pending(testing::read_file(path)));
    change(pending);
    testing::write_file(path, QUV_MUST(transactions::write_pending(pending)));
}

// Rewrites the pending record's new file as `change` says.
void rewrite_record(
    const TransactionFixture& fixture, const std::function<void(transactions::NewFile&)>& change)
{
    rewrite_pending(fixture, [&](transactions::PendingChange& pending) {
        ASSERT_TRUE(pending.new_file.has_value());
        change(*pending.new_file);
    });
}

// Where the file system refuses the flags, the move aside is a hard link
// and then the removal of the first name: a kill between the two leaves one
// file under both names, the new file or another program's that the start
// was putting back. The next start leaves nothing of the new file, and the
// other program's file under its name alone.
TEST(RecoveryOfTheNewFileTest, AMoveByHardLinkCutShortLeavesNothingOfOursAndOneNameOfTheirs)
{
    for (bool ours : { true, false }) {
        SCOPED_TRACE(ours ? "the new file" : "another program's file");
        TransactionFixture fixture;
        auto before = snapshot(fixture);
        auto named = new_file_of_a_killed_install(fixture);
        ASSERT_FALSE(named.empty());
        if (!ours) {
            testing::write_file(named.parent_path() / "another", "another program's");
            std::filesystem::rename(named.parent_path() / "another", named);
        }
        auto aside = named.parent_path() / ".tmpAs1de2";
        std::filesystem::create_hard_link(named, aside);
        ASSERT_NO_FATAL_FAILURE(
            rewrite_record(fixture, [&](transactions::NewFile& file) { file.aside = aside; }));
        PlayedWay played(RenameWay::flags_refused);

        QUV_ASSERT_OK(fixture.workspace().load().recover_pending());

        EXPECT_EQ(temporaries_beside(fixture),
            ours ? std::vector<std::string> {} : std::vector { named.filename().string() });
        if (!ours) {
            EXPECT_EQ(testing::read_file(named), "another program's");
        }
        expect_consistent(fixture, true);
        EXPECT_EQ(snapshot(fixture), before);
    }
}

// A start killed right after it moved the new file aside, and another
// program's file renamed onto the recorded name before the next start: the
// new file goes where it stands, and the other program's file stays under
// the name, whole.
TEST(RecoveryOfTheNewFileTest, AnAsideWhoseNameWasTakenAgainIsRemovedWhereItStands)
{
    for (auto way : rename_ways) {
        SCOPED_TRACE(quv::testing::way_name(way));
        TransactionFixture fixture;
        auto before = snapshot(fixture);
        auto named = new_file_of_a_killed_install(fixture);
        ASSERT_FALSE(named.empty());
        PlayedWay played(way);
        kill_a_start(fixture, [] {
            transactions::set_crash_hook([](CrashPoint reached) {
                if (reached == CrashPoint::moved_aside)
                    ::_exit(0);
                return false;
            });
        });
        testing::write_file(named.parent_path() / "another", "another program's");
        std::filesystem::rename(named.parent_path() / "another", named);

        QUV_ASSERT_OK(fixture.workspace().load().recover_pending());

        EXPECT_EQ(temporaries_beside(fixture), std::vector { named.filename().string() });
        EXPECT_EQ(testing::read_file(named), "another program's");
        expect_consistent(fixture, true);
        EXPECT_EQ(snapshot(fixture), before);
    }
}

// A record edited by hand so that the place aside is the recorded name
// itself: that place is none, and the new file goes as ever.
TEST(RecoveryOfTheNewFileTest, ARecordWhoseAsideIsTheRecordedNameLeavesNothing)
{
    TransactionFixture fixture;
    auto before = snapshot(fixture);
    auto named = new_file_of_a_killed_install(fixture);
    ASSERT_FALSE(named.empty());
    ASSERT_NO_FATAL_FAILURE(
        rewrite_record(fixture, [&](transactions::NewFile& file) { file.aside = named; }));

    QUV_ASSERT_OK(fixture.workspace().load().recover_pending());

    EXPECT_TRUE(temporaries_beside(fixture).empty());
    expect_consistent(fixture, true);
    EXPECT_EQ(snapshot(fixture), before);
}

// Where a start's removal of the new file fails: its move aside, or the
// removal of the file moved aside.
enum class FailsAt { move_aside, removal };

// A start that cannot remove the new file keeps the record, so that the
// file is not lost track of, and says why in the application's words; every
// change waits for it and says the same. A move aside that finds no room (a
// used-up quota or a full disk, which a rename may meet) is told as such,
// and a later start with room removes the file. One refused for want of the
// right (a folder the start may not write in, a read-only disk), which no
// later start gets past by itself, names the folder and the file and says
// what the person can do; once the person has removed the file by hand, the
// next start settles the record. Nothing else is lost either way, whether
// the file system gives the flags or not.
TEST(RecoveryOfTheNewFileTest, AStartThatCannotRemoveTheNewFileKeepsTheRecordAndSaysWhyUntilTheWayIsClear)
{
    struct Row {
        int error;
        FailsAt at;
        // What the start says, for the file that stays.
        std::function<std::string(const std::filesystem::path& file)> text;
        bool only_the_person_clears;
    };
    auto no_room_for = [](NoRoom why) {
        return [why](const std::filesystem::path& file) { return no_room_text(file.parent_path(), why); };
    };
    auto refused_for = [](std::string (*refusal)(const std::filesystem::path&)) {
        return [refusal](const std::filesystem::path& file) {
            return testing::leftover_text(file, refusal(file.parent_path()));
        };
    };
    std::vector<Row> rows { { EDQUOT, FailsAt::move_aside, no_room_for(NoRoom::quota_used), false },
        { ENOSPC, FailsAt::move_aside, no_room_for(NoRoom::disk_full), false } };
    for (auto at : { FailsAt::move_aside, FailsAt::removal }) {
        rows.push_back({ EACCES, at, refused_for(testing::may_not_write_text), true });
        rows.push_back({ EPERM, at, refused_for(testing::may_not_write_text), true });
        rows.push_back({ EROFS, at, refused_for(testing::read_only_text), true });
    }
    for (auto way : rename_ways) {
        for (const auto& row : rows) {
            SCOPED_TRACE(fmt::format("{} failed with {}, {}", row.at == FailsAt::move_aside ? "move aside" : "removal",
                strerrorname_np(row.error), quv::testing::way_name(way)));
            TransactionFixture fixture;
            auto before = snapshot(fixture);
            auto named = new_file_of_a_killed_install(fixture);
            ASSERT_FALSE(named.empty());
            auto kept = testing::read_file(named);
            PlayedWay played(way);
            set_fill_fault([&](const std::filesystem::path& path, FillStep step) {
                bool failing = row.at == FailsAt::move_aside ? path == named && step == FillStep::renamed
                                                             : step == FillStep::removed;
                return failing ? std::optional(row.error) : std::nullopt;
            });

            auto recovered = fixture.workspace().load().recover_pending();
            auto manager = fixture.workspace().load();
            auto changed = fixture.install_mcp(manager);
            set_fill_fault({});

            // The file stays where the start left it: under its name, or aside.
            auto left = temporaries_beside(fixture);
            ASSERT_EQ(left.size(), 1u);
            auto file = fixture.workspace().home() / left[0];
            EXPECT_EQ(file == named, row.at == FailsAt::move_aside);
            QUV_ASSERT_ERROR(recovered, row.text(file));
            QUV_ASSERT_ERROR(changed, row.text(file));
            EXPECT_EQ(testing::read_file(file), kept);
            EXPECT_TRUE(
                std::filesystem::exists(fixture.workspace().state() / transactions::pending_file_name));

            if (row.only_the_person_clears)
                std::filesystem::remove(file);
            QUV_ASSERT_OK(fixture.workspace().load().recover_pending());

            EXPECT_TRUE(temporaries_beside(fixture).empty());
            expect_consistent(fixture, true);
            EXPECT_EQ(snapshot(fixture), before);
        }
    }
}

// What keeps a real start from removing the new file: the immutable mark
// (`chattr +i`, which binds the superuser too) on the file under its name,
// whose move aside is refused; the mark on the file that a start killed
// right after the move left aside, whose removal is refused; or a home
// folder without write permission (which binds everyone but the superuser).
enum class RealObstacle { immutable_under_its_name, immutable_aside, home_without_permission };

class RealObstacleTest : public ::testing::TestWithParam<RealObstacle> { };

// Every start and every change names the file and what keeps it; once the
// person has cleared the way and removed the file, the next start settles
// the record with the store and the agent's file as before.
TEST_P(RealObstacleTest, EveryStartAndChangeSaysSoUntilThePersonRemovesTheFile)
{
    auto obstacle = GetParam();
    if (obstacle == RealObstacle::home_without_permission && ::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into folders without write permission";
    TransactionFixture fixture;
    auto before = snapshot(fixture);
    auto home = fixture.workspace().home();
    ASSERT_FALSE(new_file_of_a_killed_install(fixture).empty());
    if (obstacle == RealObstacle::immutable_aside) {
        kill_a_start(fixture, [] {
            transactions::set_crash_hook([](CrashPoint reached) {
                if (reached == CrashPoint::moved_aside)
                    ::_exit(0);
                return false;
            });
        });
    }
    auto left = temporaries_beside(fixture);
    ASSERT_EQ(left.size(), 1u);
    auto file = home / left[0];
    std::optional<testing::ImmutableMark> mark;
    std::string refusal;
    if (obstacle == RealObstacle::home_without_permission) {
        std::filesystem::permissions(home, std::filesystem::perms(0500));
        refusal = testing::may_not_write_text(home);
    } else {
        mark.emplace(file);
        if (!mark->refusal().empty())
            GTEST_SKIP() << mark->refusal();
        refusal = testing::immutable_text(file);
    }
    auto text = testing::leftover_text(file, refusal);

    for (int start = 0; start < 2; ++start)
        QUV_ASSERT_ERROR(fixture.workspace().load().recover_pending(), text);
    auto manager = fixture.workspace().load();
    QUV_ASSERT_ERROR(fixture.install_mcp(manager), text);
    EXPECT_EQ(temporaries_beside(fixture), left);

    mark.reset();
    std::filesystem::permissions(home, std::filesystem::perms(0700));
    std::filesystem::remove(file);
    QUV_ASSERT_OK(fixture.workspace().load().recover_pending());

    EXPECT_TRUE(temporaries_beside(fixture).empty());
    expect_consistent(fixture, true);
    EXPECT_EQ(snapshot(fixture), before);
}

std::string real_obstacle_name(const ::testing::TestParamInfo<RealObstacle>& info)
{
    switch (info.param) {
    case RealObstacle::immutable_under_its_name:
        return "immutable_under_its_name";
    case RealObstacle::immutable_aside:
        return "immutable_aside";
    case RealObstacle::home_without_permission:
        break;
    }
    return "home_without_permission";
}

INSTANTIATE_TEST_SUITE_P(Obstacles, RealObstacleTest,
    ::testing::Values(RealObstacle::immutable_under_its_name, RealObstacle::immutable_aside,
        RealObstacle::home_without_permission),
    real_obstacle_name);

// A switch-off cut short once its new file was filled, and the agent's file
// edited by hand since: a conflict, which the removal of the install
// settles. While the new file cannot go, the install stays listed, and the
// way out with it, and so does the record; once the file can go, the
// removal settles everything and leaves the agent's file as the person made
// it.
TEST(RecoveryOfTheNewFileTest, ARemovalThatSettlesAConflictForgetsTheInstallOnlyOnceTheNewFileIsGone)
{
    const auto& disable = *std::ranges::find(scenarios, std::string_view("disable_mcp"), &Scenario::name);
    TransactionFixture fixture;
    ASSERT_NO_FATAL_FAILURE(set_up(fixture, disable));
    run_crashing(fixture, disable, [] {
        set_replace_seams({ .at_step = [](ReplaceStep step) {
            if (step == ReplaceStep::before_swap)
                ::_exit(0);
        } });
    });
    auto left = temporaries_beside(fixture);
    ASSERT_EQ(left.size(), 1u);
    auto home = fixture.workspace().home();
    auto named = home / left[0];
    std::string edited = "{\n  \"theme\": \"light\"\n}\n";
    testing::write_file(fixture.claude_config(), edited);
    auto pending = fixture.workspace().state() / transactions::pending_file_name;
    auto record = TransactionFixture::record_of(fixture.workspace().load(), "mcp");
    ASSERT_TRUE(record.has_value());
    set_fill_fault([&](const std::filesystem::path& path, FillStep step) {
        return path == named && step == FillStep::renamed ? std::optional(EACCES) : std::nullopt;
    });

    auto removed = fixture.workspace().load().remove(record->id);
    set_fill_fault({});

    QUV_ASSERT_ERROR(removed, testing::leftover_text(named, testing::may_not_write_text(home)));
    EXPECT_TRUE(TransactionFixture::record_of(fixture.workspace().load(), "mcp").has_value());
    EXPECT_TRUE(std::filesystem::exists(pending));
    EXPECT_TRUE(std::filesystem::exists(named));

    QUV_ASSERT_OK(fixture.workspace().load().remove(record->id));

    EXPECT_FALSE(TransactionFixture::record_of(fixture.workspace().load(), "mcp").has_value());
    EXPECT_FALSE(std::filesystem::exists(pending));
    EXPECT_TRUE(temporaries_beside(fixture).empty());
    EXPECT_EQ(testing::read_file(fixture.claude_config()), edited);
}

// An MCP install cut short once its new file was filled, into an agent's
// file that existed or not yet, and the person's own text written at the
// agent's file since: a conflict over an install that is not listed. The
// new file is this program's and still beside the agent's file.
std::string interrupt_an_install_the_person_overtakes(TransactionFixture& fixture, bool existed)
{
    if (!existed)
        std::filesystem::remove(fixture.claude_config());
    run_crashing(fixture, mcp_install(), [] {
        set_replace_seams({ .at_step = [](ReplaceStep step) {
            if (step == ReplaceStep::before_swap)
                ::_exit(0);
        } });
    });
    EXPECT_EQ(temporaries_beside(fixture).size(), 1u) << "the kill left no new file";
    std::string theirs = "{\n  \"theme\": \"light\"\n}\n";
    testing::write_file(fixture.claude_config(), theirs);
    return theirs;
}

// Setting that change aside took back this program's new file, kept the
// record and left the agent's file as the person made it, named; every
// change works again.
void expect_set_aside(TransactionFixture& fixture, const std::string& theirs)
{
    auto started = fixture.workspace().load();
    auto waiting = transactions::recover(started);
    ASSERT_FALSE(waiting.has_value());
    ASSERT_TRUE(waiting.error().set_aside) << waiting.error().text;

    QUV_ASSERT_OK_AND_ASSIGN(auto done, transactions::set_aside_pending(started));

    EXPECT_TRUE(done.read);
    EXPECT_EQ(done.left, std::vector { fixture.claude_config() });
    QUV_ASSERT_OK_AND_ASSIGN(auto kept, transactions::read_pending(testing::read_file(done.record)));
    EXPECT_EQ(kept.record.item_id, testing::mcp_item().id);
    EXPECT_TRUE(temporaries_beside(fixture).empty());
    EXPECT_EQ(testing::read_file(fixture.claude_config()), theirs);
    EXPECT_TRUE(started.store().installed.empty());
    QUV_ASSERT_OK(fixture.install_mcp(started));
    expect_consistent(fixture, true);
}

// Where setting the change aside is cut short.
enum class SetAsideCut { not_cut, with_the_new_file_aside, before_the_record_moves };

class SetAsideCutShortTest : public ::testing::TestWithParam<std::tuple<SetAsideCut, bool>> { };

// A kill at each step of setting the change aside leaves the change
// waiting, with its way out, for the next start, which sets it aside.
TEST_P(SetAsideCutShortTest, TheNextStartSetsTheChangeAsideLeavingNothingOfOurs)
{
    const auto& [cut, existed] = GetParam();
    TransactionFixture fixture;
    auto theirs = interrupt_an_install_the_person_overtakes(fixture, existed);
    if (cut != SetAsideCut::not_cut) {
        Scenario setting_aside { "set_aside", nothing, [](TransactionFixture&, Manager& manager) -> Status {
                                    QUV_TRY(transactions::set_aside_pending(manager));
                                    return {};
                                } };
        auto pending = fixture.workspace().state() / transactions::pending_file_name;
        run_crashing(fixture, setting_aside, [cut, pending] {
            if (cut == SetAsideCut::with_the_new_file_aside) {
                transactions::set_crash_hook([](CrashPoint reached) {
                    if (reached == CrashPoint::moved_aside)
                        ::_exit(0);
                    return false;
                });
                return;
            }
            set_fill_fault([pending](const std::filesystem::path& path, FillStep step) -> std::optional<int> {
                if (path == pending && step == FillStep::renamed)
                    ::_exit(0);
                return std::nullopt;
            });
        });
        EXPECT_TRUE(std::filesystem::exists(pending));
    }
    expect_set_aside(fixture, theirs);
}

std::string set_aside_case_name(const ::testing::TestParamInfo<std::tuple<SetAsideCut, bool>>& info)
{
    const char* cuts[] = { "not_cut", "with_the_new_file_aside", "before_the_record_moves" };
    return std::string(cuts[static_cast<int>(std::get<0>(info.param))])
        + (std::get<1>(info.param) ? "_into_an_agent_file" : "_with_no_agent_file_before");
}

INSTANTIATE_TEST_SUITE_P(EveryStep, SetAsideCutShortTest,
    ::testing::Combine(::testing::Values(SetAsideCut::not_cut, SetAsideCut::with_the_new_file_aside,
                           SetAsideCut::before_the_record_moves),
        ::testing::Bool()),
    set_aside_case_name);

// The skill changes, each of which moves a folder.
std::vector<const Scenario*> skill_changes()
{
    std::vector<const Scenario*> changes;
    for (const auto& scenario : scenarios) {
        if (std::string_view(scenario.name).ends_with("_skill"))
            changes.push_back(&scenario);
    }
    return changes;
}

// The moves into place: an install and a switch-on of a skill.
std::vector<const Scenario*> moves_into_place()
{
    std::vector<const Scenario*> moves;
    for (const auto* scenario : skill_changes()) {
        std::string_view name = scenario->name;
        if (name == "install_skill" || name == "enable_skill")
            moves.push_back(scenario);
    }
    return moves;
}

// Every change made where the file system refuses renameat2's flags ends as
// where it gives them, with nothing left beside the agent's files: no
// reservation, no temporary file. So does one where the file system also
// numbers the two names of a file apart (sshfs), whose moves by a hard link
// cannot compare the file under its new name with itself under its old one:
// an MCP entry installed into an agent file that did not exist, and its
// removal, which gives the file back as it was (none), among them.
TEST(WithoutTheFlagsTest, EveryChangeEndsAsWithThemAndLeavesNothingBehind)
{
    for (auto way : ways_without_flags) {
        for (const auto& scenario : scenarios) {
            SCOPED_TRACE(fmt::format("{}, {}", scenario.name, quv::testing::way_name(way)));
            Snapshot after;
            ASSERT_NO_FATAL_FAILURE(run_uncut(scenario, after));
            TransactionFixture fixture;
            {
                PlayedWay played(way);
                ASSERT_NO_FATAL_FAILURE(set_up(fixture, scenario));
                EXPECT_TRUE(temporaries_beside(fixture).empty());
                auto manager = fixture.workspace().load();
                QUV_ASSERT_OK(scenario.run(fixture, manager));
            }
            expect_consistent(fixture, true);
            EXPECT_EQ(snapshot(fixture), after);
            EXPECT_TRUE(temporaries_beside(fixture).empty());
        }
    }
}

// The empty folders among the skills and the switched-off skills.
std::size_t empty_folders(const TransactionFixture& fixture)
{
    std::size_t count = 0;
    for (const auto& folder : { fixture.claude().skills, fixture.workspace().state() / "disabled" }) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.is_directory() && std::filesystem::is_empty(entry.path()))
                ++count;
        }
    }
    return count;
}

// Runs the scenario's change in a child process killed between the
// reservation of its folder's destination, where the flags are refused, and
// the move that takes its place.
void kill_between_the_reservation_and_the_move(TransactionFixture& fixture, const Scenario& scenario)
{
    run_crashing(fixture, scenario, [&fixture] {
        set_fill_fault([&fixture](const std::filesystem::path& path, FillStep step) -> std::optional<int> {
            if (step == FillStep::renamed && std::filesystem::is_directory(path)
                && empty_folders(fixture) == 1)
                ::_exit(0);
            return std::nullopt;
        });
    });
}

class KilledBetweenTheReservationAndTheMoveTest : public ::testing::TestWithParam<const Scenario*> { };

// Where the file system refuses the flags, a skill folder's move reserves
// its destination as an empty folder first. A kill between the two leaves
// that folder, with the skill where it was: the next start takes the
// reservation up, and the change never happened.
TEST_P(KilledBetweenTheReservationAndTheMoveTest, TheNextStartTakesTheReservationUp)
{
    const auto* scenario = GetParam();
    TransactionFixture fixture;
    ASSERT_NO_FATAL_FAILURE(set_up(fixture, *scenario));
    auto before = snapshot(fixture);
    PlayedWay played(RenameWay::flags_refused);

    kill_between_the_reservation_and_the_move(fixture, *scenario);
    ASSERT_EQ(empty_folders(fixture), 1u) << "no reservation was made";

    QUV_ASSERT_OK(fixture.workspace().load().recover_pending());

    EXPECT_EQ(empty_folders(fixture), 0u);
    expect_consistent(fixture, true);
    EXPECT_EQ(snapshot(fixture), before);
}

INSTANTIATE_TEST_SUITE_P(EverySkillChange, KilledBetweenTheReservationAndTheMoveTest,
    ::testing::ValuesIn(skill_changes()), [](const auto& info) { return std::string(info.param->name); });

// Runs the scenario's change in a child process killed in the instant
// between the reservation of its folder's destination, where the flags are
// refused, and the record's note of the reservation: the record then names
// no reservation, and the empty folder at the skill's name cannot be told
// from one the person made.
void kill_before_the_reservation_is_noted(TransactionFixture& fixture, const Scenario& scenario)
{
    run_crashing(fixture, scenario, [&fixture] {
        auto state = fixture.workspace().state();
        set_fill_fault(
            [&fixture, state](const std::filesystem::path& path, FillStep step) -> std::optional<int> {
                if (step == FillStep::made && path.parent_path() == state && empty_folders(fixture) == 1)
                    ::_exit(0);
                return std::nullopt;
            });
    });
}

// The next start left an empty folder at the skill's name and settled the
// move into place as never made: it names the folder, and so does the
// refusal of the change tried again, until the person removes the folder;
// then the change goes through.
void expect_the_empty_folder_named(TransactionFixture& fixture, Manager& started, const Scenario& scenario)
{
    auto named = fixture.skill_folder();
    auto notes = transactions::left_folder_notes(started);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0].starts_with(named.string() + " boş klasörü, yarım kalan \"demo\" skill"))
        << notes[0];
    bool install = scenario.name == std::string_view("install_skill");
    EXPECT_THAT(
        notes[0], ::testing::HasSubstr(install ? "Skill kurulmadı" : "Skill kapalı ve eksiksiz duruyor"));
    QUV_ASSERT_ERROR(scenario.run(fixture, started), transactions::empty_folder_text(named));
    EXPECT_EQ(transactions::left_folder_notes(started).size(), 1u);
    ASSERT_TRUE(std::filesystem::remove(named));
    EXPECT_TRUE(transactions::left_folder_notes(started).empty());
    QUV_ASSERT_OK(scenario.run(fixture, started));
    EXPECT_EQ(testing::read_file(named / "SKILL.md"), "# demo\n");
    expect_consistent(fixture, true);
}

// What the next start finds at the name a move into place reserved.
enum class AtTheName {
    // The person removed the reservation and made an empty folder of their
    // own there.
    their_own_folder,
    // The reservation, with a record of an earlier version, which noted none.
    an_unnoted_reservation,
};

struct AtTheNameCase {
    const Scenario* scenario;
    AtTheName found;
};

class AFolderAtTheReservedNameTest : public ::testing::TestWithParam<AtTheNameCase> { };

// The next start takes up only the very reservation the record notes. A
// folder the person made under the name since stays, the same folder; so
// does a reservation that a record of an earlier version did not note,
// which cannot be told from one. The skill is still whole where the move
// started, so the change never happened: an install is dropped (its
// staging folder goes, nothing is recorded), a switch-on leaves the skill
// off where it waits; neither is a conflict. The start names the empty
// folder, which the person may remove.
TEST_P(AFolderAtTheReservedNameTest, StaysNamedAndTheChangeNeverHappened)
{
    const auto& [scenario, found] = GetParam();
    TransactionFixture fixture;
    ASSERT_NO_FATAL_FAILURE(set_up(fixture, *scenario));
    auto before = snapshot(fixture);
    PlayedWay played(RenameWay::flags_refused);
    kill_between_the_reservation_and_the_move(fixture, *scenario);
    auto named = fixture.skill_folder();
    ASSERT_TRUE(std::filesystem::is_directory(named) && std::filesystem::is_empty(named));
    if (found == AtTheName::their_own_folder) {
        std::filesystem::remove(named);
        std::filesystem::create_directory(named);
    } else {
        ASSERT_NO_FATAL_FAILURE(rewrite_pending(fixture, [](transactions::PendingChange& pending) {
            EXPECT_TRUE(pending.reservation.has_value()) << "the reservation was not noted";
            pending.reservation.reset();
        }));
    }
    auto kept = testing::status_of(named);

    auto started = fixture.workspace().load();
    QUV_ASSERT_OK(started.recover_pending());

    ASSERT_TRUE(std::filesystem::is_directory(named));
    EXPECT_EQ(testing::status_of(named).st_ino, kept.st_ino);
    EXPECT_TRUE(std::filesystem::is_empty(named));
    auto after = snapshot(fixture);
    EXPECT_EQ(after.records, before.records);
    EXPECT_EQ(after.history, before.history);
    EXPECT_EQ(after.disabled, before.disabled);
    EXPECT_FALSE(testing::has_working_folders(fixture.claude().skills));
    EXPECT_FALSE(std::filesystem::exists(fixture.workspace().state() / transactions::pending_file_name));
    expect_the_empty_folder_named(fixture, started, *scenario);
}

std::vector<AtTheNameCase> at_the_name_cases()
{
    std::vector<AtTheNameCase> cases;
    for (const auto* scenario : moves_into_place()) {
        for (auto found : { AtTheName::their_own_folder, AtTheName::an_unnoted_reservation })
            cases.push_back({ scenario, found });
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryMoveIntoPlace, AFolderAtTheReservedNameTest,
    ::testing::ValuesIn(at_the_name_cases()), [](const auto& info) {
        return std::string(info.param.scenario->name)
            + (info.param.found == AtTheName::their_own_folder ? "_their_own_folder"
                                                               : "_an_unnoted_reservation");
    });

class KilledBeforeTheReservationIsNotedTest : public ::testing::TestWithParam<const Scenario*> { };

// A kill in the instant between the reservation of the skill's name and the
// record's note of it leaves an empty folder that no start can prove its
// own: it stays, named, and the change never happened, with the skill whole
// where it was (a switch-on is no conflict).
TEST_P(KilledBeforeTheReservationIsNotedTest, TheStartNamesTheEmptyFolderAndTheChangeNeverHappened)
{
    const auto* scenario = GetParam();
    TransactionFixture fixture;
    ASSERT_NO_FATAL_FAILURE(set_up(fixture, *scenario));
    auto before = snapshot(fixture);
    PlayedWay played(RenameWay::flags_refused);

    kill_before_the_reservation_is_noted(fixture, *scenario);
    ASSERT_TRUE(transactions::is_empty_folder(fixture.skill_folder())) << "no reservation was made";
    QUV_ASSERT_OK_AND_ASSIGN(auto pending,
        transactions::read_pending(
            testing::read_file(fixture.workspace().state() / transactions::pending_file_name)));
    EXPECT_FALSE(pending.reservation.has_value());

    auto started = fixture.workspace().load();
    QUV_ASSERT_OK(started.recover_pending());

    auto after = snapshot(fixture);
    EXPECT_EQ(after.records, before.records);
    EXPECT_EQ(after.history, before.history);
    EXPECT_EQ(after.disabled, before.disabled);
    EXPECT_FALSE(std::filesystem::exists(transactions::pending_path(started)));
    expect_the_empty_folder_named(fixture, started, *scenario);
}

INSTANTIATE_TEST_SUITE_P(EveryMoveIntoPlace, KilledBeforeTheReservationIsNotedTest,
    ::testing::ValuesIn(moves_into_place()), [](const auto& info) { return std::string(info.param->name); });

std::vector<const Scenario*> configuration_changes()
{
    std::vector<const Scenario*> changes;
    for (const auto& scenario : scenarios) {
        if (std::string_view(scenario.name).ends_with("_mcp"))
            changes.push_back(&scenario);
    }
    return changes;
}

// The configuration changes that write a new file.
std::vector<const Scenario*> configuration_writes()
{
    auto changes = configuration_changes();
    std::erase_if(changes, [](const Scenario* scenario) { return scenario->deletes_config; });
    return changes;
}

std::string scenario_name(const ::testing::TestParamInfo<const Scenario*>& info)
{
    return info.param->name;
}

// Where a kill cuts a change short around the making of its new file.
enum class Making {
    // The record names the file, which is not made yet.
    named,
    // The file is made; the kill comes at the next write in the state
    // folder, which would be the record's own if the record named the file
    // only once it was made.
    made,
};

struct MakingCase {
    const Scenario* scenario;
    Making cut;
};

std::vector<MakingCase> making_cases()
{
    std::vector<MakingCase> cases;
    for (const auto* scenario : configuration_writes()) {
        for (auto cut : { Making::named, Making::made })
            cases.push_back({ scenario, cut });
    }
    return cases;
}

class CrashAroundTheMakingTest : public ::testing::TestWithParam<MakingCase> { };

// A kill on either side of the making of the new file leaves nothing of it
// once the next start ran, since the record names the file before it is
// made. The start removes nothing else: an empty file of the temporary
// naming that the user keeps beside the agent's file, another program's
// save under way there (an empty file of that naming, made and held while
// the start runs), a file of the user's of that naming that holds anything,
// and empty files elsewhere all stay.
TEST_P(CrashAroundTheMakingTest, TheNextStartLeavesNothingOfTheNewFileAndRemovesNothingElse)
{
    const auto& [scenario, cut] = GetParam();
    TransactionFixture fixture;
    ASSERT_NO_FATAL_FAILURE(set_up(fixture, *scenario));
    auto before = snapshot(fixture);
    auto home = fixture.workspace().home();
    auto state = fixture.workspace().state();
    const std::map<std::filesystem::path, std::string> users {
        { home / ".tmpMine01", "the user's own" },
        { home / ".tmpQ1w2E3", "" },
        { home / "empty.txt", "" },
        { home / "notes/.tmpMine02", "" },
    };
    for (const auto& [path, text] : users)
        testing::write_file(path, text);

    run_crashing(fixture, *scenario, [home, state, cut] {
        if (cut == Making::named) {
            transactions::set_crash_hook([](CrashPoint reached) {
                if (reached == CrashPoint::record_written)
                    ::_exit(0);
                return false;
            });
            return;
        }
        auto made = std::make_shared<bool>(false);
        set_fill_fault([=](const std::filesystem::path& path, FillStep step) -> std::optional<int> {
            if (step == FillStep::made && path.parent_path() == home
                && is_temporary_name(path.filename().native()))
                *made = true;
            else if (step == FillStep::made && path.parent_path() == state && *made)
                ::_exit(0);
            return std::nullopt;
        });
    });
    EXPECT_EQ(temporaries_beside(fixture).size(), cut == Making::made ? 3u : 2u);
    EXPECT_TRUE(std::filesystem::exists(transactions::pending_path(fixture.workspace().load())))
        << "no record names the new file";

    // Another program saves its file through a temporary one meanwhile.
    auto held = testing::hold_save_under_way(home / ".tmpZx9Yw8");
    QUV_ASSERT_OK(fixture.workspace().load().recover_pending());

    EXPECT_EQ(
        temporaries_beside(fixture), (std::vector<std::string> { ".tmpMine01", ".tmpQ1w2E3", ".tmpZx9Yw8" }));
    for (const auto& [path, text] : users)
        EXPECT_EQ(testing::read_file(path), text) << path;
    expect_consistent(fixture, scenario->starts_consistent);
    EXPECT_EQ(snapshot(fixture), before);
}

// Where a crash cut a change short with its new file named in the record:
// once the file holds the whole text, before the record marks it filled;
// and after the mark, before the swap.
enum class Cut { while_filled, before_the_swap };

// What stands under the recorded name at the next start.
enum class Found {
    the_new_file,
    // The new file cut short: a beginning of its text.
    a_beginning_of_the_new_file,
    // Another program wrote into the new file in place.
    the_new_file_written_into,
    // The new file was deleted and a file made again under its name, which
    // the file system gave the same device and inode (the record is made to
    // tell that file as earlier versions wrote it: by its device and inode,
    // and the new file's birth time, without splices), holding the user's
    // own text.
    a_later_file,
    // The same where the file system keeps no birth times, holding the
    // user's own text, nothing, or a beginning of the new text (which such a
    // record cannot tell).
    a_later_file_without_birth_times,
    an_empty_later_file_without_birth_times,
    a_later_beginning_without_birth_times,
    // A file made again under the name, holding a beginning of the new text,
    // with the record as this version writes it (no device and inode before
    // the filled mark, which no file system's birth times matter to).
    a_later_beginning,
    // The new file, named by a record as earlier versions wrote it (its
    // device and inode from the start, no splices), without a birth time or
    // with it.
    the_new_file_in_an_older_record,
    the_new_file_in_an_older_record_with_its_birth_time,
};

struct NamedFileCase {
    const char* name;
    Cut cut;
    Found found;
    bool removed;
};

class CrashWithTheNewFileNamedTest : public ::testing::TestWithParam<NamedFileCase> { };

// The record tells the file now at `path` as earlier versions did: by its
// device and inode, by no birth time where `born` is none, and without
// splices.
void tell_file(const TransactionFixture& fixture, const std::filesystem::path& path,
    std::optional<std::uint64_t> born = std::nullopt)
{
    auto status = testing::status_of(path);
    ASSERT_NO_FATAL_FAILURE(rewrite_record(fixture, [&](transactions::NewFile& file) {
        file.identity = identity_of(status);
        file.born = born;
        file.splices.reset();
    }));
}

// The start removes the new file that the record names only while the name
// holds this program's file with nothing but its text in it: before the
// filled mark nothing or a beginning of the new text, after it that whole
// text in that very file. A file made later that took the inode, or one that
// another program wrote into, stays on every file system. A record that an
// earlier version wrote is handled as before, but for a file without a birth
// time, which goes only while it holds nothing or the whole new text.
TEST_P(CrashWithTheNewFileNamedTest, TheStartRemovesOnlyTheVeryNewFile)
{
    const auto& param = GetParam();
    TransactionFixture fixture;
    auto before = snapshot(fixture);
    auto home = fixture.workspace().home();

    run_crashing(fixture, mcp_install(), [home, cut = param.cut] {
        if (cut == Cut::while_filled) {
            set_fill_fault([home](const std::filesystem::path& path, FillStep step) -> std::optional<int> {
                if (path.parent_path() == home && step == FillStep::written)
                    ::_exit(0);
                return std::nullopt;
            });
        } else {
            set_replace_seams({ .at_step = [](ReplaceStep step) {
                if (step == ReplaceStep::before_swap)
                    ::_exit(0);
            } });
        }
    });
    auto left = temporaries_beside(fixture);
    ASSERT_EQ(left.size(), 1u) << "the crash left no new file";
    auto named = home / left[0];
    auto new_text = testing::read_file(named);
    auto beginning = new_text.substr(0, new_text.size() / 2);
    std::string users = "the user's own";
    auto make_again = [&](const std::string& text) {
        std::filesystem::remove(named);
        testing::write_file(named, text);
    };
    switch (param.found) {
    case Found::the_new_file:
        break;
    case Found::a_beginning_of_the_new_file:
        std::filesystem::resize_file(named, beginning.size());
        break;
    case Found::the_new_file_written_into:
        testing::write_file(named, users);
        break;
    case Found::a_later_file: {
        // The new file's birth time, as the record gives it from the filled
        // mark on, and as an older record gave it from the making.
        FileDescriptor file(::open(named.c_str(), O_RDONLY | O_CLOEXEC));
        auto born = birth_time(file.get());
        ASSERT_TRUE(born.has_value()) << "the file system keeps no birth times";
        make_again(users);
        ASSERT_NO_FATAL_FAILURE(tell_file(fixture, named, born));
        break;
    }
    case Found::a_later_file_without_birth_times:
    case Found::an_empty_later_file_without_birth_times:
    case Found::a_later_beginning_without_birth_times:
        make_again(param.found == Found::a_later_file_without_birth_times     ? users
                : param.found == Found::a_later_beginning_without_birth_times ? beginning
                                                                              : std::string());
        ASSERT_NO_FATAL_FAILURE(tell_file(fixture, named));
        break;
    case Found::a_later_beginning:
        make_again(beginning);
        break;
    case Found::the_new_file_in_an_older_record:
    case Found::the_new_file_in_an_older_record_with_its_birth_time: {
        FileDescriptor file(::open(named.c_str(), O_RDONLY | O_CLOEXEC));
        auto born = birth_time(file.get());
        ASSERT_TRUE(born.has_value()) << "the file system keeps no birth times";
        auto status = testing::status_of(named);
        ASSERT_NO_FATAL_FAILURE(rewrite_record(fixture, [&](transactions::NewFile& file) {
            EXPECT_EQ(file.filled, param.cut == Cut::before_the_swap);
            file = { named, identity_of(status), std::nullopt, false, std::nullopt };
            if (param.found == Found::the_new_file_in_an_older_record_with_its_birth_time)
                file.born = born;
        }));
        break;
    }
    }
    auto kept = testing::read_file(named);

    auto restarted = fixture.workspace().load();
    QUV_ASSERT_OK(restarted.recover_pending());

    EXPECT_EQ(std::filesystem::exists(named), !param.removed);
    if (!param.removed) {
        EXPECT_EQ(testing::read_file(named), kept);
    }
    expect_consistent(fixture, true);
    EXPECT_EQ(snapshot(fixture), before);
}

// Before its filled mark the new file is this program's while it holds a
// beginning of the new text, which the start rebuilds from the change's copy
// of the file it read once the agent saved its file since. The copy counts
// only where the text rebuilt from it has the record's digest: a copy
// changed since, or another copy that the record was made to name, rebuilds
// another text, and a file that holds a beginning of that text stays.
TEST(RecoveryOfTheNewFileTest, ATextRebuiltFromAnotherCopyRemovesNothing)
{
    for (bool another : { false, true }) {
        SCOPED_TRACE(another ? "another copy named" : "the copy changed");
        TransactionFixture fixture;
        auto named = new_file_of_a_killed_install(fixture);
        ASSERT_FALSE(named.empty());
        ASSERT_NO_FATAL_FAILURE(save_as_the_agent(fixture));
        auto before = snapshot(fixture);
        auto state = fixture.workspace().state();
        auto pending = QUV_MUST(
            transactions::read_pending(testing::read_file(state / transactions::pending_file_name)));
        ASSERT_TRUE(pending.new_file && pending.new_file->backup && pending.new_file->splices);
        auto copy = state / "backups" / *pending.new_file->backup;
        auto forged = testing::read_file(copy);
        auto theme = forged.find("\"dark\"");
        ASSERT_NE(theme, std::string::npos);
        forged.replace(theme, 6, "\"grey\"");
        if (another) {
            auto name
                = QUV_MUST(backup_name("claude", fixture.claude_config(), util::time::from_unix_millis(0)));
            testing::write_file(state / "backups" / name, forged);
            ASSERT_NO_FATAL_FAILURE(
                rewrite_record(fixture, [&](transactions::NewFile& file) { file.backup = name; }));
        } else {
            testing::write_file(copy, forged);
        }
        auto rebuilt = config_edit::apply_splices(forged, *pending.new_file->splices);
        auto beginning = rebuilt.substr(0, rebuilt.size() / 2);
        testing::write_file(named, beginning);

        QUV_ASSERT_OK(fixture.workspace().load().recover_pending());

        EXPECT_EQ(testing::read_file(named), beginning);
        expect_consistent(fixture, true);
        EXPECT_EQ(snapshot(fixture), before);
    }
}

// A record as the version before the last wrote it: the new file by its
// device and inode and its birth time from its making, with no filled mark.
// Such a change never landed, whatever the agent saved since: the start
// drops it without a conflict, removes the new file and leaves the agent's
// save as it is.
TEST(RecoveryOfTheNewFileTest, AnOlderRecordWithItsBirthTimeAndTheAgentsSaveSinceIsNoConflict)
{
    TransactionFixture fixture;
    auto named = new_file_of_a_killed_install(fixture);
    ASSERT_FALSE(named.empty());
    FileDescriptor file(::open(named.c_str(), O_RDONLY | O_CLOEXEC));
    auto born = birth_time(file.get());
    ASSERT_TRUE(born.has_value()) << "the file system keeps no birth times";
    auto status = testing::status_of(named);
    ASSERT_NO_FATAL_FAILURE(rewrite_record(fixture, [&](transactions::NewFile& recorded) {
        recorded = { named, identity_of(status), born, false, std::nullopt };
    }));
    ASSERT_NO_FATAL_FAILURE(save_as_the_agent(fixture));
    auto before = snapshot(fixture);

    QUV_ASSERT_OK(fixture.workspace().load().recover_pending());

    EXPECT_FALSE(std::filesystem::exists(named));
    expect_consistent(fixture, true);
    EXPECT_EQ(snapshot(fixture), before);
}

// The homes without the flags a whole walk of changes runs on, with the
// state folder there too: the test seam's play of sshfs, which numbers the
// two names of a file apart (on every machine); and real FUSE views over
// the workspace where the machine can mount them, bindfs (one number for a
// file, no birth times) and sshfs through an sshd of the test's own (each
// name numbered apart, no birth times).
enum class Home { names_numbered_apart, bindfs, sshfs };

class OnAHomeWithoutTheFlagsTest : public ::testing::TestWithParam<Home> {
protected:
    void SetUp() override
    {
        if (GetParam() == Home::names_numbered_apart) {
            m_played.emplace(RenameWay::names_numbered_apart);
            return;
        }
        auto kind = GetParam() == Home::bindfs ? testing::FuseKind::bindfs : testing::FuseKind::sshfs;
        auto view = testing::FuseView::mount(fixture.workspace().root(), kind);
        if (!view)
            GTEST_SKIP() << "no " << testing::fuse_kind_name(kind) << " view: " << view.error();
        m_view = std::move(*view);
    }

    // Every name of the temporary pattern in the workspace.
    std::vector<std::filesystem::path> temporaries_anywhere() const
    {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(fixture.workspace().root())) {
            if (is_temporary_name(entry.path().filename().string()))
                found.push_back(entry.path());
        }
        return found;
    }

    TransactionFixture fixture;

private:
    std::optional<PlayedWay> m_played;
    std::unique_ptr<testing::FuseView> m_view;
};

// A skill installs with its files in the agent's folder, switches off and
// on, and goes; an MCP entry goes into an agent's file that did not exist
// and into one that did, and out again, the created file given back as it
// was (none): no change is taken for another program's, and nothing is left
// anywhere.
TEST_P(OnAHomeWithoutTheFlagsTest, EveryChangeLeavesNothing)
{
    auto before = snapshot(fixture);
    auto manager = fixture.workspace().load();
    QUV_ASSERT_OK(fixture.install_skill(manager));
    EXPECT_EQ(testing::read_file(fixture.skill_folder() / "SKILL.md"), "# demo\n");
    QUV_ASSERT_OK(switch_record(manager, "skill", false));
    EXPECT_FALSE(std::filesystem::exists(fixture.skill_folder()));
    QUV_ASSERT_OK(switch_record(manager, "skill", true));
    EXPECT_EQ(testing::read_file(fixture.skill_folder() / "scripts/run.sh"), "#!/bin/sh\necho hi\n");
    QUV_ASSERT_OK(remove_record(manager, "skill"));
    for (bool existed : { false, true }) {
        SCOPED_TRACE(existed ? "an agent file that existed" : "an agent file that did not exist");
        if (!existed)
            std::filesystem::remove(fixture.claude_config());
        QUV_ASSERT_OK(fixture.install_mcp(manager));
        EXPECT_TRUE(temporaries_anywhere().empty());
        auto record = TransactionFixture::record_of(manager, "mcp");
        ASSERT_TRUE(record.has_value());
        EXPECT_TRUE(fixture.entry_present(*record));
        QUV_ASSERT_OK(remove_record(manager, "mcp"));
        EXPECT_EQ(std::filesystem::exists(fixture.claude_config()), existed);
        EXPECT_TRUE(temporaries_anywhere().empty());
        if (!existed)
            testing::write_file(fixture.claude_config(), TransactionFixture::config_text);
    }
    expect_consistent(fixture, true);
    // Eight changes in the history, and nothing else of them left.
    before.history += 8;
    EXPECT_EQ(snapshot(fixture), before);
}

// An MCP install killed while its new file is filled, or after the record
// marks it filled (from then on the start tells the file by its identity,
// which it keeps under the name it moves the file aside to), into an
// agent's file that exists or not yet: the next start leaves nothing, and
// the change never happened.
TEST_P(OnAHomeWithoutTheFlagsTest, ACutConfigurationChangeLeavesNothingAfterTheNextStart)
{
    auto home = fixture.workspace().home();
    for (bool existed : { true, false }) {
        for (bool marked : { false, true }) {
            SCOPED_TRACE(fmt::format("{}, {}", marked ? "cut after the filled mark" : "cut while filled",
                existed ? "an agent file that exists" : "no agent file yet"));
            if (!existed)
                std::filesystem::remove(fixture.claude_config());
            auto before = snapshot(fixture);
            run_crashing(fixture, mcp_install(), [home, marked] {
                if (!marked) {
                    crash_while_written(home);
                    return;
                }
                set_replace_seams({ .at_step = [](ReplaceStep step) {
                    if (step == ReplaceStep::before_swap)
                        ::_exit(0);
                } });
            });
            ASSERT_EQ(temporaries_beside(fixture).size(), 1u) << "the kill left no new file";

            QUV_ASSERT_OK(fixture.workspace().load().recover_pending());

            EXPECT_TRUE(temporaries_anywhere().empty());
            expect_consistent(fixture, true);
            EXPECT_EQ(snapshot(fixture), before);
            testing::write_file(fixture.claude_config(), TransactionFixture::config_text);
        }
    }
}

// A skill's install killed between the reservation of its name and the move
// that takes its place: the next start takes the reservation up and the
// install never happened; where the person removed it and made an empty
// folder of their own under the name first, that folder stays.
TEST_P(OnAHomeWithoutTheFlagsTest, AKilledMoveIntoPlaceLeavesTheReservationOnlyToTheNextStart)
{
    for (bool theirs : { false, true }) {
        SCOPED_TRACE(theirs ? "the person's own folder made under the name" : "the reservation left");
        auto before = snapshot(fixture);
        kill_between_the_reservation_and_the_move(fixture, skill_install());
        auto named = fixture.skill_folder();
        ASSERT_TRUE(std::filesystem::is_directory(named) && std::filesystem::is_empty(named))
            << "no reservation was made";
        if (theirs) {
            std::filesystem::remove(named);
            std::filesystem::create_directory(named);
        }

        QUV_ASSERT_OK(fixture.workspace().load().recover_pending());

        EXPECT_EQ(std::filesystem::exists(named), theirs);
        EXPECT_FALSE(testing::has_working_folders(fixture.claude().skills));
        EXPECT_FALSE(std::filesystem::exists(fixture.workspace().state() / transactions::pending_file_name));
        auto after = snapshot(fixture);
        EXPECT_EQ(after.records, before.records);
        EXPECT_EQ(after.history, before.history);
        std::filesystem::remove(named);
    }
}

// A kill between the reservation of the skill's name and the record's note
// of it, on a real view: the install or switch-on never happened, and the
// start names the empty folder it cannot prove its own; the change refused
// in the same words goes through once the person removes it.
TEST_P(OnAHomeWithoutTheFlagsTest, AKillBeforeTheReservationIsNotedLeavesTheEmptyFolderNamed)
{
    for (const auto* scenario : moves_into_place()) {
        SCOPED_TRACE(scenario->name);
        auto before = snapshot(fixture);
        auto manager = fixture.workspace().load();
        QUV_ASSERT_OK(scenario->setup(fixture, manager));
        kill_before_the_reservation_is_noted(fixture, *scenario);
        ASSERT_TRUE(transactions::is_empty_folder(fixture.skill_folder())) << "no reservation was made";

        auto started = fixture.workspace().load();
        QUV_ASSERT_OK(started.recover_pending());

        EXPECT_FALSE(testing::has_working_folders(fixture.claude().skills));
        expect_the_empty_folder_named(fixture, started, *scenario);
        auto record = TransactionFixture::record_of(started, "skill");
        ASSERT_TRUE(record.has_value());
        QUV_ASSERT_OK(started.remove(record->id));
        EXPECT_EQ(snapshot(fixture).records, before.records);
    }
}

// On a real view: an MCP install cut short once its new file was filled,
// into an agent's file that existed or not yet, overtaken by the person's
// own text, and set aside; and a record that no longer reads, set aside.
TEST_P(OnAHomeWithoutTheFlagsTest, AnInterruptedChangeNoRemovalReachesIsSetAside)
{
    for (bool existed : { true, false }) {
        SCOPED_TRACE(existed ? "an agent file that exists" : "no agent file yet");
        auto theirs = interrupt_an_install_the_person_overtakes(fixture, existed);
        expect_set_aside(fixture, theirs);
        auto manager = fixture.workspace().load();
        QUV_ASSERT_OK(remove_record(manager, "mcp"));
        testing::write_file(fixture.claude_config(), TransactionFixture::config_text);
    }
    auto manager = fixture.workspace().load();
    testing::write_file(transactions::pending_path(manager), "{\"action\":\"inst");
    ASSERT_FALSE(manager.recover_pending().has_value());
    QUV_ASSERT_OK_AND_ASSIGN(auto done, transactions::set_aside_pending(manager));
    EXPECT_FALSE(done.read);
    EXPECT_EQ(testing::read_file(done.record), "{\"action\":\"inst");
    EXPECT_EQ(done.record.filename(), "pending-agent-change-3.json");
    QUV_ASSERT_OK(manager.recover_pending());
    EXPECT_TRUE(temporaries_anywhere().empty());
}

std::string home_name(const ::testing::TestParamInfo<Home>& info)
{
    const char* names[] = { "names_numbered_apart", "bindfs", "sshfs" };
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Homes, OnAHomeWithoutTheFlagsTest,
    ::testing::Values(Home::names_numbered_apart, Home::bindfs, Home::sshfs), home_name);

const NamedFileCase named_file_cases[] = {
    { "while_filled", Cut::while_filled, Found::the_new_file, true },
    { "while_filled_cut_short", Cut::while_filled, Found::a_beginning_of_the_new_file, true },
    { "while_filled_written_into", Cut::while_filled, Found::the_new_file_written_into, false },
    { "while_filled_a_later_file", Cut::while_filled, Found::a_later_file, false },
    { "while_filled_a_later_file_without_birth_times", Cut::while_filled,
        Found::a_later_file_without_birth_times, false },
    { "while_filled_an_empty_later_file_without_birth_times", Cut::while_filled,
        Found::an_empty_later_file_without_birth_times, true },
    { "while_filled_a_later_beginning_without_birth_times", Cut::while_filled,
        Found::a_later_beginning_without_birth_times, false },
    { "while_filled_a_later_beginning", Cut::while_filled, Found::a_later_beginning, true },
    { "while_filled_an_older_record", Cut::while_filled, Found::the_new_file_in_an_older_record, true },
    { "while_filled_an_older_record_with_its_birth_time", Cut::while_filled,
        Found::the_new_file_in_an_older_record_with_its_birth_time, true },
    { "before_the_swap", Cut::before_the_swap, Found::the_new_file, true },
    { "before_the_swap_a_later_file", Cut::before_the_swap, Found::a_later_file, false },
    { "before_the_swap_a_later_file_without_birth_times", Cut::before_the_swap,
        Found::a_later_file_without_birth_times, false },
    { "before_the_swap_written_into", Cut::before_the_swap, Found::the_new_file_written_into, false },
    { "before_the_swap_an_older_record", Cut::before_the_swap, Found::the_new_file_in_an_older_record, true },
};

INSTANTIATE_TEST_SUITE_P(EveryConfigurationChange, CrashAfterTheSwapTest,
    ::testing::ValuesIn(configuration_changes()), scenario_name);
INSTANTIATE_TEST_SUITE_P(EveryConfigurationWrite, CrashWhileTheNewFileIsWrittenTest,
    ::testing::ValuesIn(configuration_writes()), scenario_name);
INSTANTIATE_TEST_SUITE_P(EveryConfigurationWrite, CrashAroundTheMakingTest,
    ::testing::ValuesIn(making_cases()), [](const auto& info) {
        return std::string(info.param.scenario->name)
            + (info.param.cut == Making::named ? "_named" : "_made");
    });
INSTANTIATE_TEST_SUITE_P(Cases, CrashWithTheNewFileNamedTest, ::testing::ValuesIn(named_file_cases),
    [](const auto& info) { return std::string(info.param.name); });

// An install of a skill killed before its folder moved into place, an empty
// folder standing at the skill's name, is settled a conflict over an install
// that is not listed once the person writes into its staging folder: the
// change is set aside. That takes back the reservation at the skill's name
// only where it is the very one the record notes (`noted`); any other empty
// folder there stays, and is named. (The staging folder goes, as every
// staging folder that no pending change names does.)
void expect_set_aside_taking_back_only_the_noted_reservation(TransactionFixture& fixture, bool noted)
{
    auto named = fixture.skill_folder();
    ASSERT_TRUE(transactions::is_empty_folder(named)) << "no empty folder at the skill's name";
    auto state = fixture.workspace().state();
    auto record
        = QUV_MUST(transactions::read_pending(testing::read_file(state / transactions::pending_file_name)));
    testing::write_file(std::get<transactions::SkillChange>(record.change).working / "notes.md", "mine");
    auto started = fixture.workspace().load();
    auto waiting = transactions::recover(started);
    ASSERT_FALSE(waiting.has_value());
    ASSERT_TRUE(waiting.error().set_aside) << waiting.error().text;

    QUV_ASSERT_OK_AND_ASSIGN(auto done, transactions::set_aside_pending(started));

    if (noted) {
        EXPECT_FALSE(std::filesystem::exists(named));
        EXPECT_TRUE(done.left.empty());
    } else {
        EXPECT_TRUE(transactions::is_empty_folder(named)) << "the empty folder at the skill's name went";
        EXPECT_EQ(done.left, std::vector { named });
    }
    EXPECT_TRUE(started.store().installed.empty());
    EXPECT_FALSE(std::filesystem::exists(state / transactions::pending_file_name));
    std::filesystem::remove(named);
    QUV_ASSERT_OK(fixture.workspace().load().recover_pending());
    EXPECT_FALSE(testing::has_working_folders(fixture.claude().skills));
}

// Where the file system gives the flags, no move reserves a name: an empty
// folder the person made at the skill's name after the install was killed
// is never this program's, and setting the install aside leaves it.
TEST(SettingAsideAMoveIntoPlaceTest, LeavesAnEmptyFolderAtTheNameWhereNoReservationIsNoted)
{
    TransactionFixture fixture;
    run_crashing(fixture, skill_install(), [] {
        transactions::set_crash_hook([](CrashPoint reached) {
            if (reached == CrashPoint::record_written)
                ::_exit(0);
            return false;
        });
    });
    std::filesystem::create_directory(fixture.skill_folder());
    expect_set_aside_taking_back_only_the_noted_reservation(fixture, false);
}

// On a home without the flags, where a move into place reserves the
// skill's name first: setting the install aside takes back the reservation
// the record notes, and leaves an empty folder the person made there in its
// place, or a reservation a record of an earlier version did not note.
TEST_P(OnAHomeWithoutTheFlagsTest, SettingAsideAMoveIntoPlaceTakesBackOnlyTheNotedReservation)
{
    struct Row {
        const char* name;
        // None: the reservation the record notes, as the kill left it.
        std::optional<AtTheName> found;
    };
    const Row rows[] = {
        { "the noted reservation", std::nullopt },
        { "their own folder", AtTheName::their_own_folder },
        { "an unnoted reservation", AtTheName::an_unnoted_reservation },
    };
    for (const auto& [name, found] : rows) {
        SCOPED_TRACE(name);
        kill_between_the_reservation_and_the_move(fixture, skill_install());
        auto named = fixture.skill_folder();
        ASSERT_TRUE(transactions::is_empty_folder(named)) << "no reservation was made";
        if (found == AtTheName::their_own_folder) {
            std::filesystem::remove(named);
            std::filesystem::create_directory(named);
        }
        if (found == AtTheName::an_unnoted_reservation) {
            ASSERT_NO_FATAL_FAILURE(rewrite_pending(fixture, [](transactions::PendingChange& pending) {
                EXPECT_TRUE(pending.reservation.has_value()) << "the reservation was not noted";
                pending.reservation.reset();
            }));
        }
        expect_set_aside_taking_back_only_the_noted_reservation(fixture, !found);
    }
}

} // namespace
} // namespace quv::core
