/*
 * Checks the scan that looks for installed skills and servers in a home folder and in projects,
 * and the store that turns its result into events. Each test lays out real files below a temporary
 * folder, then run() scans them against a small catalog and returns a Snapshot: what was found,
 * with one agent and origin per reference, and which agents could not be read in full. The last
 * tests hand such snapshots to Reports::record_inventory, which compares them with the stored
 * inventory and queues installs and uninstalls. An incomplete agent matters there, because absence
 * from its snapshot proves nothing.
 */
#include "reports/measurement/scan.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/support/catalog_items.h"
#include "core/support/files.h"
#include "core/support/test_machine.h"
#include "reports/reports.h"
#include "support/result_assertions.h"
#include "support/temp_folder.h"

namespace quv::reports::measurement::inventory {
namespace {

namespace fs = std::filesystem;

// The key is for servers: it names the entry inside the configuration file at path. Skills leave
// it empty, as their path alone tells whether they are present.
core::Installed record(std::string item_id, std::string agent, std::string type, const fs::path& path,
    std::optional<std::string> key = std::nullopt)
{
    core::Installed made;
    made.item_id = std::move(item_id);
    made.agent_id = std::move(agent);
    made.type = std::move(type);
    made.path = path.string();
    made.key = std::move(key);
    return made;
}

// The order of the members matters: temp comes before store, whose initializer already asks home()
// for a path below it. The constructor's body runs after both and switches measurement on, without
// which record_inventory would store nothing.
class ScanTest : public ::testing::Test {
protected:
    ScanTest()
    {
        fs::create_directories(home());
        QUV_MUST(store.set_measurement_enabled(true));
    }

    fs::path home() const { return temp.path() / "home"; }
    fs::path project(int n) const { return temp.path() / ("project" + std::to_string(n)); }

    // The name inside the file is x for each skill, while the tests expect references made from
    // folder names. That shows the folder name is what the scan goes by.
    static void skill(const fs::path& folder) { testing::write_file(folder / "SKILL.md", "---\nname: x\n---\n"); }

    // Both projects are passed even when a test creates neither, so a project folder that does not
    // exist must not disturb the result.
    Snapshot run(std::vector<core::Installed> records = {}, core::FixedEnvironment environment = core::FixedEnvironment())
    {
        std::vector<fs::path> projects = { project(1), project(2) };
        return scan(testing::test_machine(home(), std::move(environment)), projects, records, refs, nullptr);
    }

    static Presence by(std::string agent, std::string_view via = via_found) { return { std::move(agent), std::string(via) }; }

    testing::TempFolder temp;
    // The two quv entries are in the catalog on purpose: a test can then show that folders with
    // these names are left out of the result although their names are known.
    CatalogRefs refs = CatalogRefs::build(
        std::vector {
            testing::item("alpha", "Alpha Helper"),
            testing::item("beta", "Beta"),
            testing::item("report", "quv report"),
            testing::item("find", "quv find"),
            testing::item("docs", "Docs Server", "mcp"),
            testing::item("hub", "Git Hub", "mcp"),
        },
        "https://quvskills.test");
    Reports store { home(), temp.path() / "support" };
};

TEST_F(ScanTest, ClaimsFoldersFirstByTheAgentTableThenByRoot)
{
    // Oh My Pi's folder set to Claude's takes Claude's skills folder over.
    core::FixedEnvironment environment;
    environment.set("PI_CODING_AGENT_DIR", (home() / ".claude").string());
    // Four of these folders give two references. "alpha-helper" and "alpha helper" share one slug,
    // as do "Beta" and "beta", and a reference keeps a single presence, that of the claim that
    // came first.
    skill(home() / ".claude/skills/alpha-helper");
    skill(home() / ".agents/skills/Beta");
    skill(project(1) / ".claude/skills/beta");
    skill(project(1) / "skills/alpha helper");
    skill(project(2) / ".qoder/skills/QUV-Report");
    skill(project(2) / ".qoder/skills/quv-FIND");
    // A folder without SKILL.md and a stray file are no skills.
    fs::create_directories(project(2) / ".kiro/skills/docs-server");
    testing::write_file(project(2) / ".kiro/skills/notes.txt", "x");
    auto snapshot = run({}, environment);
    EXPECT_EQ(snapshot.found, (PresenceMap { { "k:alpha-helper", by("pi") }, { "k:beta", by("codex") } }));
    EXPECT_TRUE(snapshot.incomplete.empty());
}

TEST_F(ScanTest, ReadsServersOfEveryConfigurationFormat)
{
    testing::write_file(home() / ".codex/config.toml", "[mcp_servers.docs-server]\ncommand = \"x\"\n");
    // This one file holds a byte order mark, a comment and trailing commas, and its known server
    // sits one level deeper, under "servers". The name "unknown" matches no catalog item and so
    // leaves no trace in the snapshot.
    testing::write_file(project(1) / "opencode.jsonc",
        "\xEF\xBB\xBF // servers\n{\"mcp\": {\"unknown\": {}, \"servers\": {\"git-hub\": {},},},}\n");
    // "Git Hub" slugs to the same reference as the server above, so the claim by opencode stands
    // and cursor does not appear.
    testing::write_file(project(2) / ".cursor/mcp.json", R"({"mcpServers": {"Git Hub": {}}})");
    auto snapshot = run();
    EXPECT_EQ(snapshot.found,
        (PresenceMap { { "k:docs-server", by("codex") }, { "k:git-hub", by("opencode") } }));
    EXPECT_TRUE(snapshot.incomplete.empty());
}

TEST_F(ScanTest, UnreadableOrOddConfigurationsMarkTheirAgentIncomplete)
{
    struct Case {
        const char* name;
        fs::path file;
        std::string text;
        std::set<std::string> incomplete;
    };
    std::string fits(config_size_limit, ' ');
    std::string body = R"({"mcpServers": {"docs-server": {}}})";
    // The body replaces as many spaces as it has characters, so the text stays exactly
    // config_size_limit bytes long, and trailing spaces are valid JSON. One more space then tests
    // the limit alone, with the content unchanged.
    fits.replace(0, body.size(), body);
    // The line runs between nothing to read and not readable. A blank file or one without the
    // servers key leaves the agent complete; a wrong type, broken text or bytes that are not UTF-8
    // mark it incomplete.
    for (const Case& c : {
             Case { "exactly the limit", project(1) / ".gemini/settings.json", fits, {} },
             Case { "one byte more", project(1) / ".gemini/settings.json", fits + " ", { "gemini" } },
             Case { "empty", home() / ".mcp.json", " \n", {} },
             Case { "not UTF-8", home() / ".mcp.json", "{\"mcpServers\":{\"\xff\":{}}}", { "claude" } },
             Case { "half written", home() / ".mcp.json", R"({"mcpServers": {"docs)", { "claude" } },
             Case { "no object", home() / ".mcp.json", "[]", { "claude" } },
             Case { "servers no object", home() / ".mcp.json", R"({"mcpServers": []})", { "claude" } },
             Case { "no servers", home() / ".mcp.json", R"({"other": []})", {} },
             Case { "toml servers no table", home() / ".codex/config.toml", "mcp_servers = 1\n", { "codex" } },
             Case { "toml garbage", home() / ".codex/config.toml", "[mcp_servers\n", { "codex" } },
         }) {
        testing::write_file(c.file, c.text);
        auto snapshot = run();
        EXPECT_EQ(snapshot.incomplete, c.incomplete) << c.name;
        // Several cases share a path or an agent, so a file left behind would colour the next
        // result.
        fs::remove(c.file);
    }
    // A folder where the file should be cannot be read; a file where a
    // folder should be means there is nothing.
    fs::create_directories(home() / ".mcp.json");
    testing::write_file(project(1) / ".cursor", "x");
    EXPECT_EQ(run().incomplete, std::set<std::string> { "claude" });
}

TEST_F(ScanTest, AnUnlistableSkillsFolderMarksItsAgentIncomplete)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every folder";
    skill(home() / ".grok/skills/beta");
    fs::permissions(home() / ".grok/skills", fs::perms::none);
    auto snapshot = run();
    // The rights come back before the checks, so that the temporary folder can be cleared away
    // whatever the checks say.
    fs::permissions(home() / ".grok/skills", fs::perms::owner_all);
    EXPECT_TRUE(snapshot.found.empty());
    EXPECT_EQ(snapshot.incomplete, std::set<std::string> { "grok" });
}

TEST_F(ScanTest, InstallRecordsCountWhenTheirFilesArePresent)
{
    // Installed as alpha into a folder whose name means beta: reported
    // once, as alpha, installed by the application.
    skill(home() / ".claude/skills/beta");
    testing::write_file(project(2) / ".mcp.json", R"({"mcpServers": {"quv-0123": {}}})");
    // The first record shows that an agent may be given by its display name, the second that the
    // path is compared after "./" is resolved. The other three count for nothing: a key that is
    // not in the file, a folder that does not exist, and an agent nobody knows.
    auto snapshot = run({
        record("alpha", "Claude Code", "skill", home() / ".claude/skills/beta"),
        record("hub", "claude", "mcp", project(2) / "./.mcp.json", "quv-0123"),
        record("docs", "claude", "mcp", project(2) / ".mcp.json", "quv-gone"),
        record("beta", "claude", "skill", home() / ".claude/skills/missing"),
        record("beta", "nobody", "skill", home() / ".claude/skills/beta"),
    });
    // The key quv-0123 resembles no catalog name, so the record alone ties that entry to the item
    // hub.
    EXPECT_EQ(snapshot.found,
        (PresenceMap { { "k:alpha-helper", by("claude", via_app) }, { "k:git-hub", by("claude", via_app) } }));
}

TEST_F(ScanTest, RecordedInventoryQueuesChangesAndKeepsIncompleteAgents)
{
    auto config = home() / ".codex/config.toml";
    testing::write_file(config, "[mcp_servers.docs-server]\n[mcp_servers.git-hub]\n");
    QUV_ASSERT_OK(store.record_inventory(run(), 10));
    auto queue = store.measurement_state().queue;
    ASSERT_EQ(queue.size(), 2U);
    EXPECT_EQ(queue[0]["type"], "install");
    EXPECT_EQ(queue[0]["skills"][0]["id"], "k:docs-server");
    EXPECT_EQ(queue[1]["skills"][0]["id"], "k:git-hub");

    // A scan equal to the stored inventory writes nothing.
    auto state_file = temp.path() / "support/reports/measurement.json";
    struct stat before { };
    ASSERT_EQ(::stat(state_file.c_str(), &before), 0);
    QUV_ASSERT_OK(store.record_inventory(run(), 20));
    struct stat after { };
    ASSERT_EQ(::stat(state_file.c_str(), &after), 0);
    // The inode number tells whether the file was replaced. A new file written beside the old one
    // and renamed over it would have another number.
    EXPECT_EQ(before.st_ino, after.st_ino);

    // Half written: codex is incomplete, so nothing counts as removed.
    testing::write_file(config, "[mcp_servers.docs-server\n");
    // This scan finds neither server. If absence alone counted, two uninstalls would be queued
    // here, followed by two false installs once the file was whole again.
    QUV_ASSERT_OK(store.record_inventory(run(), 30));
    EXPECT_EQ(store.measurement_state().queue.size(), 2U);

    testing::write_file(config, "[mcp_servers.docs-server]\n");
    QUV_ASSERT_OK(store.record_inventory(run(), 40));
    auto state = store.measurement_state();
    ASSERT_EQ(state.queue.size(), 3U);
    EXPECT_EQ(state.queue[2]["type"], "uninstall");
    EXPECT_EQ(state.queue[2]["skills"][0]["id"], "k:git-hub");
    EXPECT_EQ(state.queue[2]["at"], 40);
    EXPECT_EQ(state.inventory, (PresenceMap { { "k:docs-server", by("codex") } }));
    // The inventory shrinks to one entry, but seen still remembers the removed server.
    EXPECT_EQ(state.seen.size(), 2U);
}

TEST_F(ScanTest, AnItemAnAgentInstalledKeepsThatPresenceInItsInstallEvent)
{
    // Starting from the stored state keeps the enabled flag set by the constructor, so the later
    // record_inventory still works.
    auto state = store.measurement_state();
    state.seen["k:beta"] = by("claude", via_agent);
    QUV_ASSERT_OK(store.save_measurement_state(state));
    skill(home() / ".claude/skills/beta");
    QUV_ASSERT_OK(store.record_inventory(run(), 10));
    state = store.measurement_state();
    ASSERT_EQ(state.queue.size(), 1U);
    // The scan itself can tell no more than that the folder is there. The origin remembered in
    // seen is the better knowledge, so the event takes it, and after that seen is overwritten with
    // the scan's own finding.
    EXPECT_EQ(state.queue[0]["skills"][0]["installed_via"], "otonom");
    EXPECT_EQ(state.seen.at("k:beta"), by("claude"));
}

TEST_F(ScanTest, NothingIsRecordedWhileMeasurementIsOff)
{
    QUV_ASSERT_OK(store.set_measurement_enabled(false));
    skill(home() / ".claude/skills/beta");
    // Being switched off is no error: the call succeeds and leaves the inventory empty.
    QUV_ASSERT_OK(store.record_inventory(run(), 10));
    EXPECT_TRUE(store.measurement_state().inventory.empty());
}

} // namespace
} // namespace quv::reports::measurement::inventory
