// Items of the catalog compiled into the program installed and removed
// through the install commands: a pinned GitHub skill from the loopback
// archive host, a remote MCP server into an agent's configuration, and a
// query served while an install waits for its download.

#include <algorithm>

#include "core/support/files.h"
#include "fakes/archive/zip_builder.h"
#include "shell/catalog_e2e/held_route.h"
#include "shell/catalog_e2e/shipped_catalog_fixture.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* pdf_skill = "skill:anthropics/skills:skills/pdf/SKILL.md";
constexpr const char* github_server = "mcp:io.github.github/github-mcp-server";
constexpr const char* pdf_skill_text = "---\nname: pdf\ndescription: Work with PDF files.\n---\n# PDF\n";

// Builds the archive that an install will ask for and reads back what the outbox recorded, so the
// tests can compare the reported stages and their order with the files on disk.
class ShippedCatalogInstallTest : public ShippedCatalogTest {
protected:
    // The pinned archive of the PDF skill as the shipped catalog names it:
    // the target on the archive host and the archive, with a second skill
    // and a file outside the skill's folder that must stay out.
    std::pair<std::string, std::string> pdf_archive()
    {
        // The recipe comes from the catalog itself, so a new pin there needs no change here. This
        // goes through the dispatcher and not the archive host, so it can run before that host is
        // started.
        auto item = call("get_item", { { "id", pdf_skill } });
        // Not fatal, since the fatal assertions of GoogleTest only work in functions that return
        // nothing.
        EXPECT_TRUE(item.ok) << item.value.dump();
        const auto& recipe = item.value["install"];
        std::string repo = recipe.value("repo", "");
        std::string revision = recipe.value("revision", "");
        // A revision starting with 0123456789 gives the top folder "skills-0123456/", which wraps
        // everything in the archive; the install has to strip it and the skill's directory from
        // the paths it writes.
        std::string top = "skills-" + revision.substr(0, 7) + "/";
        std::string folder = top + recipe.value("directory", "") + "/";
        auto archive = fakes::ZipBuilder()
                           .folder(top)
                           .file(folder + "SKILL.md", pdf_skill_text)
                           .file(folder + "scripts/fill_form.py", "print('filled')\n", 0100755)
                           .file(top + "skills/docx/SKILL.md", "---\nname: docx\n---\n")
                           .file(top + "README.md", "outside\n")
                           .build();
        // For a repo "owner/name" the target is "/owner/name/zip/" followed by the full revision,
        // not the seven characters used in the folder name.
        return { "/" + repo + "/zip/" + revision, archive };
    }

    fs::path pdf_folder() const { return home() / ".claude" / "skills" / "pdf"; }

    // Collects the stages reported so far, in order, so calling it during an install gives the
    // part already passed. It expects every progress event to belong to this item and to Claude,
    // which holds only while a test installs a single item.
    std::vector<std::string> progress_stages(const std::string& item_id) const
    {
        std::vector<std::string> stages;
        for (const auto& event : m_outbox.events("install-progress")) {
            EXPECT_EQ(event["itemId"], item_id) << event.dump();
            EXPECT_EQ(event["agentId"], "claude") << event.dump();
            stages.push_back(event["stage"]);
        }
        return stages;
    }

    // Whether every event came before the answer of `call`.
    bool events_precede_answer(dispatch::CallId call) const
    {
        auto log = m_outbox.log();
        auto answer = std::ranges::find_if(log, [&](const auto& entry) {
            const auto* answered = std::get_if<RecordedAnswer>(&entry);
            return answered && answered->call == call;
        });
        // Searches from the answer to the end of the log for any event at all. Without an answer
        // in the log the range is empty and the result is true, so callers wait for the answer
        // first, and they ask before starting another command that could add events.
        return std::none_of(answer, log.end(),
            [](const auto& entry) { return std::holds_alternative<RecordedEvent>(entry); });
    }
};

// The stages of an install that has to download; a remote server goes through only the first and
// the last two.
const std::vector<std::string> skill_stages { "prepare", "download", "extract", "write", "done" };

TEST_F(ShippedCatalogInstallTest, APinnedSkillInstallsFromTheArchiveHostAndIsRemoved)
{
    // The target has to be known before the route can be registered, and the route is added before
    // the host starts.
    auto [target, archive] = pdf_archive();
    m_archives.serve(target, 200, archive, "application/zip");
    m_archives.start();
    ASSERT_TRUE(call("overview").ok);

    // Started and awaited separately, because the call id is needed later to find this answer in
    // the outbox log.
    auto install = start("install_item", { { "id", pdf_skill }, { "agentId", "claude" } });
    auto installed = answer_of(install);
    ASSERT_TRUE(installed.ok) << installed.value.dump();
    EXPECT_EQ(installed.value["itemId"], pdf_skill);
    EXPECT_EQ(installed.value["path"], pdf_folder().string());
    // The target ends in "/zip/" and the revision, so the text after its last slash is the
    // revision the install must report.
    EXPECT_EQ(installed.value["revision"], target.substr(target.rfind('/') + 1));
    EXPECT_EQ(read_file(pdf_folder() / "SKILL.md"), pdf_skill_text);
    EXPECT_TRUE(fs::exists(pdf_folder() / "scripts" / "fill_form.py"));
    EXPECT_FALSE(fs::exists(pdf_folder() / "README.md"));
    EXPECT_FALSE(fs::exists(home() / ".claude" / "skills" / "docx"));
    // The archive is fetched exactly once, and neither the lookup of the item nor the overview
    // asks for it.
    EXPECT_EQ(m_archives.hits(target), 1u);

    EXPECT_EQ(progress_stages(pdf_skill), skill_stages);
    EXPECT_EQ(m_outbox.events("install-progress").back()["message"], "Kurulum tamamlandı");
    EXPECT_TRUE(events_precede_answer(install));

    auto listed = call("overview");
    ASSERT_EQ(listed.value["installed"].size(), 1u) << listed.value.dump();
    EXPECT_EQ(listed.value["installed"][0]["id"], installed.value["id"]);

    // Removal takes the `id` of the installed record, not the catalog id that the same answer
    // carries as `itemId`.
    auto removed = call("remove_item", { { "id", installed.value["id"] } });
    ASSERT_TRUE(removed.ok) << removed.value.dump();
    EXPECT_EQ(removed.value, json(nullptr));
    EXPECT_FALSE(fs::exists(pdf_folder()));
    EXPECT_TRUE(call("overview").value["installed"].empty());
}

TEST_F(ShippedCatalogInstallTest, ARemoteServerGoesIntoTheAgentsConfigurationAndOutAgain)
{
    auto item = call("get_item", { { "id", github_server } });
    ASSERT_TRUE(item.ok) << item.value.dump();
    // A reference into `item`, which therefore has to stay alive and unchanged until the url is
    // compared below.
    const auto& remote = item.value["install"]["config"];
    // These checks guard the test's own premise: if the shipped entry stopped being a remote
    // server over https, the test would end here rather than fail confusingly later.
    ASSERT_EQ(remote["type"], "http") << item.value.dump();
    ASSERT_TRUE(remote["url"].get<std::string>().starts_with("https://")) << item.value.dump();
    // No request is expected, but the host runs so that a stray one would be recorded and seen in
    // the check below.
    m_archives.start();
    // A setting and a server of the user's own, both of which must survive the install and the
    // removal.
    write_file(home() / ".claude.json", R"({"theme": "dark", "mcpServers": {"mine": {"command": "mine"}}})");
    ASSERT_TRUE(call("overview").ok);

    auto install = start("install_item", { { "id", github_server }, { "agentId", "claude" } });
    auto installed = answer_of(install);
    ASSERT_TRUE(installed.ok) << installed.value.dump();
    EXPECT_EQ(installed.value["path"], (home() / ".claude.json").string());
    // The install chooses the name of the entry, so it is taken from the answer and used again to
    // check that the entry is gone.
    std::string key = installed.value["key"];
    auto config = nlohmann::json::parse(read_file(home() / ".claude.json"));
    // Compares the whole entry, so a field beyond type and url would fail as well.
    EXPECT_EQ(config["mcpServers"][key], (nlohmann::json { { "type", "http" }, { "url", remote["url"] } }))
        << config.dump();
    EXPECT_EQ(config["mcpServers"]["mine"], (nlohmann::json { { "command", "mine" } }));
    EXPECT_EQ(config["theme"], "dark");
    // Nothing is downloaded or unpacked, so those two stages are absent.
    EXPECT_EQ(progress_stages(github_server), (std::vector<std::string> { "prepare", "write", "done" }));
    EXPECT_TRUE(events_precede_answer(install));
    // A remote server is only written down; nothing is fetched for it.
    EXPECT_TRUE(m_archives.requests().empty());

    auto removed = call("remove_item", { { "id", installed.value["id"] } });
    ASSERT_TRUE(removed.ok) << removed.value.dump();
    config = nlohmann::json::parse(read_file(home() / ".claude.json"));
    EXPECT_FALSE(config["mcpServers"].contains(key)) << config.dump();
    EXPECT_EQ(config["mcpServers"]["mine"], (nlohmann::json { { "command", "mine" } }));
    EXPECT_EQ(config["theme"], "dark");
}

TEST_F(ShippedCatalogInstallTest, AQueryIsAnsweredWhileAnInstallWaitsForItsDownload)
{
    auto [target, archive] = pdf_archive();
    // If an assertion below ends the test early, the destructor of this object releases the route.
    // Without that the held install would keep TearDown waiting, as it lets running commands
    // finish first.
    HeldRoute held;
    held.serve(m_archives, target, archive, "application/zip");
    m_archives.start();
    ASSERT_TRUE(call("overview").ok);

    auto install = start("install_item", { { "id", pdf_skill }, { "agentId", "claude" } });
    // From here on the install is known to be inside its download, so the query that follows
    // really overlaps with it.
    ASSERT_TRUE(held.wait_for_request()) << "the install never asked for its archive";

    // Shorter than the hold, so a query stuck behind the install fails here.
    auto query = start("query_catalog", { { "query", { { "search", "pdf" }, { "kind", "skill" } } } });
    // Half of the 60 seconds is 30. After the full hold the route answers by itself, which would
    // free a blocked query and hide the problem.
    auto page = m_outbox.wait_for(query, HeldRoute::longest_hold / 2);
    ASSERT_TRUE(page) << "the query waited for the install";
    ASSERT_TRUE(page->ok) << page->value.dump();
    EXPECT_EQ(page->value["items"][0]["id"], pdf_skill);
    EXPECT_FALSE(m_outbox.answered(install)) << "the install answered before its archive came";
    // The download stage is reported when the request goes out, not when the archive has arrived.
    EXPECT_EQ(progress_stages(pdf_skill), (std::vector<std::string> { "prepare", "download" }));

    held.release();
    auto installed = answer_of(install);
    ASSERT_TRUE(installed.ok) << installed.value.dump();
    EXPECT_EQ(read_file(pdf_folder() / "SKILL.md"), pdf_skill_text);
    // The list now holds all five stages once each, so the first two were not reported again after
    // the wait.
    EXPECT_EQ(progress_stages(pdf_skill), skill_stages);
}

} // namespace
} // namespace quv::testing
