#include "core/transactions/set_aside.h"

#include <gtest/gtest.h>

#include <functional>

#include <fmt/format.h>

#include "core/transactions/frame.h"
#include "core/transactions/recover.h"
#include "core/transactions/transaction_fixture.h"

namespace quv::core::transactions {
namespace {

using testing::CrashOnce;
using testing::TransactionFixture;

constexpr const char* nothing_waits = "Kenara alınacak yarım kalmış bir değişiklik yok.";

std::string damaged_text(const Manager& manager, std::string_view reason)
{
    return fmt::format(
        "The recovery record \"{}\" is damaged ({}). To go on, set the interrupted change aside: "
        "QUV keeps the record in {} and leaves the agents' files as they are.",
        pending_path(manager).string(), reason, set_aside_folder(manager).string());
}

// The record's text with `from` replaced by `to`, once.
void rewrite_record(const Manager& manager, std::string_view from, std::string_view to)
{
    auto text = testing::read_file(pending_path(manager));
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, from.size(), to);
    testing::write_file(pending_path(manager), text);
}

struct Damage {
    const char* name;
    std::function<void(const Manager&)> make;
    const char* reason;
    // Whether the record still reads as a pending change, though not one
    // this program can act on.
    bool reads;
};

// The record of an MCP install cut short right after it was written: the
// install is not listed, and its new file was named but never made.
void interrupt_an_mcp_install(TransactionFixture& fixture, Manager& manager)
{
    CrashOnce crash(CrashPoint::record_written);
    ASSERT_FALSE(fixture.install_mcp(manager).has_value());
    ASSERT_TRUE(std::filesystem::exists(pending_path(manager)));
}

const Damage damages[] = {
    { "empty", [](const Manager& m) { testing::write_file(pending_path(m), ""); },
        "EOF while parsing a value at line 1 column 0", false },
    { "truncated", [](const Manager& m) { testing::write_file(pending_path(m), "{\"action\":\"inst"); },
        "EOF while parsing a string at line 1 column 15", false },
    { "not JSON", [](const Manager& m) { testing::write_file(pending_path(m), "PK\x03\x04"); },
        "expected value at line 1 column 0", false },
    { "missing members",
        [](const Manager& m) { testing::write_file(pending_path(m), "{\"action\":\"install\"}"); },
        "missing field `activity_id` at line 1 column 20", false },
    { "a wrong type", [](const Manager& m) { rewrite_record(m, "\"action\":\"install\"", "\"action\":7"); },
        "invalid type: integer `7`, expected enum Action at line 1 column 11", false },
    { "a folder",
        [](const Manager& m) {
            std::filesystem::remove(pending_path(m));
            std::filesystem::create_directories(pending_path(m));
        },
        "Is a directory (os error 21)", false },
    { "another agent",
        [](const Manager& m) { rewrite_record(m, "\"agentId\":\"claude\"", "\"agentId\":\"nobody\""); },
        "Invalid agent in transaction.", true },
};

class DamagedRecordTest : public ::testing::TestWithParam<Damage> { };

// A record that cannot be read, or names what this program never writes so,
// keeps every change waiting, the removal the words once offered among
// them, whether the install it was about is listed or not. Setting it
// aside keeps it, unchanged, in a folder nothing reads, leaves the agents'
// files and every listed install as they are, and lets changes work again.
TEST_P(DamagedRecordTest, IsSetAsideAndChangesWorkAgain)
{
    const auto& damage = GetParam();
    for (bool listed : { false, true }) {
        SCOPED_TRACE(listed ? "a skill listed beside it" : "nothing listed");
        TransactionFixture fixture;
        auto manager = fixture.workspace().load();
        if (listed)
            QUV_ASSERT_OK(fixture.install_skill(manager));
        ASSERT_NO_FATAL_FAILURE(interrupt_an_mcp_install(fixture, manager));
        damage.make(manager);
        auto config = testing::read_file(fixture.claude_config());
        auto expected = damaged_text(manager, damage.reason);

        QUV_ASSERT_ERROR(manager.recover_pending(), expected);
        auto waiting = recover(manager);
        ASSERT_FALSE(waiting.has_value());
        EXPECT_TRUE(waiting.error().set_aside);
        QUV_ASSERT_ERROR(fixture.install_mcp(manager), expected);
        QUV_ASSERT_ERROR(manager.remove(testing::skill_record_id), expected);
        QUV_ASSERT_ERROR(manager.remove("no-such-install"), expected);
        bool a_folder = std::filesystem::is_directory(pending_path(manager));
        auto bytes = a_folder ? std::string() : testing::read_file(pending_path(manager));

        QUV_ASSERT_OK_AND_ASSIGN(auto done, set_aside_pending(manager));

        EXPECT_EQ(done.record, set_aside_folder(manager) / "pending-agent-change-1.json");
        EXPECT_EQ(done.read, damage.reads);
        // What a record that reads names is named, left as it is.
        EXPECT_EQ(done.left,
            damage.reads ? std::vector { fixture.claude_config() } : std::vector<std::filesystem::path> {});
        EXPECT_FALSE(std::filesystem::exists(pending_path(manager)));
        if (a_folder)
            EXPECT_TRUE(std::filesystem::is_directory(done.record));
        else
            EXPECT_EQ(testing::read_file(done.record), bytes);
        EXPECT_EQ(testing::read_file(fixture.claude_config()), config);
        EXPECT_EQ(manager.store().installed.size(), listed ? 1u : 0u);
        if (listed) {
            EXPECT_EQ(testing::read_file(fixture.skill_folder() / "SKILL.md"), "# demo\n");
        }
        QUV_ASSERT_OK(manager.recover_pending());
        QUV_ASSERT_OK(fixture.install_mcp(manager));
        QUV_ASSERT_OK(fixture.workspace().load().recover_pending());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDamage, DamagedRecordTest, ::testing::ValuesIn(damages), [](const auto& info) {
    std::string name = info.param.name;
    std::ranges::replace(name, ' ', '_');
    return name;
});

// A conflict over an install that is not listed: no removal reaches it, so
// the words give setting it aside, which leaves the agent's files exactly
// as the person left them and names them.
TEST(SetAsideTest, AConflictOverAnInstallNotListedIsSetAsideLeavingTheFilesNamed)
{
    struct Case {
        const char* name;
        std::function<Status(TransactionFixture&, Manager&)> install;
        std::function<std::filesystem::path(const TransactionFixture&)> changed;
    };
    const Case cases[] = {
        { "an MCP entry", [](TransactionFixture& f, Manager& m) { return f.install_mcp(m); },
            [](const TransactionFixture& f) {
                testing::write_file(f.claude_config(), "{\n  \"theme\": \"light\"\n}\n");
                return f.claude_config();
            } },
        { "a skill", [](TransactionFixture& f, Manager& m) { return f.install_skill(m); },
            [](const TransactionFixture& f) {
                testing::write_file(f.skill_folder() / "notes.md", "mine");
                return f.skill_folder();
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TransactionFixture fixture;
        auto manager = fixture.workspace().load();
        {
            CrashOnce crash(CrashPoint::step_done);
            QUV_ASSERT_ERROR(c.install(fixture, manager), simulated_crash);
        }
        auto changed = c.changed(fixture);
        auto restarted = fixture.workspace().load();
        auto record = read_pending(testing::read_file(pending_path(restarted)));
        ASSERT_TRUE(record.has_value()) << record.error();

        auto waiting = recover(restarted);
        ASSERT_FALSE(waiting.has_value());
        EXPECT_EQ(waiting.error().text,
            fmt::format(
                "Agent files changed during the interrupted operation. The files and recovery record were "
                "preserved. To go on, set the interrupted change of \"{}\" (claude) aside: QUV keeps its "
                "record in {} and leaves the agents' files as they are.",
                record->record.name, set_aside_folder(restarted).string()));
        EXPECT_TRUE(waiting.error().set_aside);
        auto bytes = testing::read_file(pending_path(restarted));

        QUV_ASSERT_OK_AND_ASSIGN(auto done, set_aside_pending(restarted));

        EXPECT_TRUE(done.read);
        EXPECT_EQ(done.left, std::vector<std::filesystem::path> { changed });
        EXPECT_EQ(testing::read_file(done.record), bytes);
        EXPECT_TRUE(restarted.store().installed.empty());
        EXPECT_TRUE(restarted.store().history.empty());
        EXPECT_TRUE(std::filesystem::exists(changed));
        QUV_ASSERT_OK(fixture.workspace().load().recover_pending());
    }
}

// Setting aside is the way out only where the words give it: with nothing
// waiting it changes nothing, and a conflict over a listed install, or a
// change that waits for room or a store it can save, keeps its record and
// its words.
TEST(SetAsideTest, ChangesNothingWhereItIsNotTheWayOut)
{
    TransactionFixture fixture;
    auto manager = fixture.workspace().load();
    QUV_ASSERT_ERROR(set_aside_pending(manager), nothing_waits);
    EXPECT_FALSE(std::filesystem::exists(set_aside_folder(manager)));

    QUV_ASSERT_OK(fixture.install_mcp(manager));
    auto mcp = *TransactionFixture::record_of(manager, "mcp");
    {
        CrashOnce crash(CrashPoint::step_done);
        QUV_ASSERT_ERROR(manager.set_enabled(mcp.id, false), simulated_crash);
    }
    testing::write_file(fixture.claude_config(), "{}");
    auto restarted = fixture.workspace().load();
    auto waiting = recover(restarted);
    ASSERT_FALSE(waiting.has_value());
    EXPECT_FALSE(waiting.error().set_aside);
    QUV_ASSERT_ERROR(set_aside_pending(restarted), waiting.error().text);
    EXPECT_TRUE(std::filesystem::exists(pending_path(restarted)));
    QUV_ASSERT_OK(restarted.remove(mcp.id));

    QUV_ASSERT_OK(fixture.install_skill(restarted));
    auto state_file = restarted.state_file();
    auto saved = testing::read_file(state_file);
    std::filesystem::remove(state_file);
    testing::write_file(state_file / "blocker", "");
    ASSERT_FALSE(restarted.remove(testing::skill_record_id).has_value());
    waiting = recover(restarted);
    ASSERT_FALSE(waiting.has_value());
    EXPECT_FALSE(waiting.error().set_aside);
    QUV_ASSERT_ERROR(set_aside_pending(restarted), waiting.error().text);
    EXPECT_TRUE(std::filesystem::exists(pending_path(restarted)));
    std::filesystem::remove_all(state_file);
    testing::write_file(state_file, saved);
    QUV_ASSERT_OK(restarted.recover_pending());
    EXPECT_FALSE(std::filesystem::exists(set_aside_folder(restarted)));
}

// Each record set aside keeps its own name; none replaces one kept before.
TEST(SetAsideTest, EachRecordKeepsItsOwnName)
{
    TransactionFixture fixture;
    auto manager = fixture.workspace().load();
    for (int number = 1; number <= 3; ++number) {
        testing::write_file(pending_path(manager), fmt::format("damaged {}", number));
        QUV_ASSERT_OK_AND_ASSIGN(auto done, set_aside_pending(manager));
        EXPECT_EQ(done.record.filename(), fmt::format("pending-agent-change-{}.json", number));
    }
    for (int number = 1; number <= 3; ++number)
        EXPECT_EQ(testing::read_file(
                      set_aside_folder(manager) / fmt::format("pending-agent-change-{}.json", number)),
            fmt::format("damaged {}", number));
}

} // namespace
} // namespace quv::core::transactions
