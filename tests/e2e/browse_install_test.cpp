#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "fakes/http/fake_github.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;

// Browse and the install queue in the real window, signed in, with Claude
// present in the temporary home.
class BrowseInstall : public DesktopFixture {
protected:
    void before_driver_starts() override
    {
        serve_site();
        fs::create_directories(home / ".claude");
        std::ofstream(home / ".claude.json") << "{\n  \"theme\": \"dark\"\n}\n";
    }

    // Counts the commands the page sends from now on, by name.
    void record_commands()
    {
        session->execute(
            "const handler = window.webkit.messageHandlers.quv;"
            "const send = handler.postMessage.bind(handler);"
            "window.__sent = [];"
            "handler.postMessage = message => { window.__sent.push(message); return send(message); };");
    }

    int sent(const std::string& name)
    {
        auto count = session->execute("return " + sent_count(name) + ";");
        return count.is_number() ? count.get<int>() : -1;
    }

    static std::string sent_count(const std::string& name)
    {
        return "(window.__sent || []).filter(m => m.name === '" + name + "').length";
    }

    // Installs the card's item through the destination dialog, which asks
    // while no destination is saved, with Claude chosen. The install button
    // is pressed again while the dialog has not opened, and the form sent
    // again while it is neither running nor gone; record_commands() first.
    void install_through_dialog(const std::string& card)
    {
        ASSERT_TRUE(act_until("document.querySelector('" + card + " .ui-install-button')?.click();",
            "return !!document.querySelector('input[name=destination]:checked');"))
            << main_text();
        ASSERT_TRUE(act_until("document.querySelector('#destination-form')?.requestSubmit();",
            "return " + sent_count("install_item")
                + " > 0 || !document.querySelector('#destination-form')"
                  " || document.querySelector('button[form=destination-form]')?.disabled === true;",
            300, 20));
    }
};

TEST_F(BrowseInstall, ASearchSendsOneQueryAndAServerInstallsThroughTheQueue)
{
    start_signed_in();
    ASSERT_TRUE(wait_for("return document.querySelectorAll('.browse-results article').length > 0;", 150));
    record_commands();

    // Typed key by key, the search reaches the catalog once.
    ASSERT_TRUE(type_into("input[type=search]", ".prompts"));
    const std::string last_search
        = "return (window.__sent || []).filter(m => m.name === 'query_catalog')"
          ".map(m => (typeof m.args === 'string' ? JSON.parse(m.args) : m.args).query.search)"
          ".at(-1) === '.prompts';";
    ASSERT_TRUE(wait_for(last_search, 150));
    ASSERT_TRUE(wait_for(
        "return !!document.querySelector('article[data-card-id=\"mcp:com.dotprompts/dotprompts\"]');", 150));
    // A while more, in which no second query for the same text may go out.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // On a loaded machine two keys can arrive further apart than the page's
    // pause, so a prefix may go out first (the pause itself is tested in the
    // page's unit tests); the whole text goes out once, and last.
    auto searches = session->execute(
        "return (window.__sent || []).filter(m => m.name === 'query_catalog')"
        ".map(m => (typeof m.args === 'string' ? JSON.parse(m.args) : m.args).query.search);");
    ASSERT_TRUE(searches.is_array() && !searches.empty()) << searches;
    EXPECT_EQ(searches.back(), ".prompts") << searches;
    int whole = 0;
    for (const auto& search : searches) {
        ASSERT_TRUE(search.is_string()) << searches;
        EXPECT_EQ(std::string(".prompts").rfind(search.get<std::string>(), 0), 0u) << searches;
        whole += search == ".prompts" ? 1 : 0;
    }
    EXPECT_EQ(whole, 1) << searches;

    // The island shows the install while it runs; the queue keeps the result.
    session->execute(
        "window.__island = [];"
        "new MutationObserver(() => { const t = document.querySelector('.status-island')?.textContent;"
        "  if (t) window.__island.push(t); })"
        ".observe(document.querySelector('header.chrome'), {subtree: true, childList: true, characterData: "
        "true});");
    // No destination is saved yet: the dialog asks, with Claude chosen.
    ASSERT_NO_FATAL_FAILURE(
        install_through_dialog("article[data-card-id=\"mcp:com.dotprompts/dotprompts\"]"));
    ASSERT_TRUE(
        wait_for("return (window.__island || []).some(t => t.includes('Installed in Claude Code'));", 150))
        << session->execute("return JSON.stringify(window.__island);");
    EXPECT_TRUE(session->execute("return window.__island.some(t => t.includes('Installing'));") == true)
        << session->execute("return JSON.stringify(window.__island);");
    EXPECT_EQ(sent("install_item"), 1);

    ASSERT_TRUE(open_queue());
    ASSERT_TRUE(
        wait_for("return !!document.querySelector('.queue-section[data-section=done] .queue-job');", 150));
    EXPECT_EQ(
        session->execute("return document.querySelector('.queue-section[data-section=done]').textContent"
                         ".includes('Installed to Claude Code. Open a new session to use it.');"),
        true);
    save_screenshot("browse-install-queue");

    std::ifstream config(home / ".claude.json");
    std::string text((std::istreambuf_iterator<char>(config)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("https://dotprompts.com/mcp"), std::string::npos) << text;
    EXPECT_NE(text.find("\"theme\": \"dark\""), std::string::npos) << text;
}

// A pinned skill whose revision GitHub does not know: the install stops
// before any file is written and the queue says why.
class PinCheckFails : public BrowseInstall {
protected:
    void before_driver_starts() override
    {
        fs::create_directories(home / "github");
        github.emplace(home / "github");
        github->repository(repo, "main");
        github->compare(repo, "main", pin, 404);
        github->tags(repo, {});
        github->start();
        serve_site({ github->server().ca_file() });
        // A site skill whose page links its SKILL.md at a pinned commit.
        site->serve_catalog([](const httplib::Request&) {
            return nlohmann::json { { "page", 1 }, { "more", false }, { "total", 1 },
                { "items",
                    nlohmann::json::array({ { { "slug", "kit_tool" }, { "type", "skill" },
                        { "title", "Kit Tool" }, { "repo", "owner/kit" } } }) } };
        });
        site->server().serve("/k/kit_tool", 200,
            "<p><a href=\"https://github.com/" + repo + "/blob/" + pin
                + "/skills/kit-tool/SKILL.md\">SKILL.md</a></p>",
            "text/html");
        fs::create_directories(home / ".claude");
        ::setenv("QUV_GITHUB_API_URL", github->server().base_url().c_str(), 1);
    }

    void TearDown() override
    {
        ::unsetenv("QUV_GITHUB_API_URL");
        BrowseInstall::TearDown();
        github.reset();
    }

    std::string asked()
    {
        std::string all;
        for (const auto& request : github->server().requests())
            all += request.target + " ";
        return all;
    }

    const std::string repo = "owner/kit";
    const std::string pin = "9d2f1ae187231d8199c64b5b762e1bdf2244733d";
    std::optional<fakes::FakeGitHub> github;
};

TEST_F(PinCheckFails, TheQueueShowsTheUnreachablePinAndRetriesIt)
{
    const std::string card = "article[data-card-id=\"quv-live:kit_tool\"]";
    start_signed_in();
    ASSERT_TRUE(type_into("input[type=search]", "kit"));
    ASSERT_TRUE(wait_for("return !!document.querySelector('" + card + "');", 150))
        << session->execute("return document.querySelector('main').innerText;");
    record_commands();

    ASSERT_NO_FATAL_FAILURE(install_through_dialog(card));
    ASSERT_TRUE(open_queue());
    ASSERT_TRUE(
        wait_for("return !!document.querySelector('.queue-section[data-section=failed] .queue-job');", 150))
        << session->execute("return document.body.innerText;");
    EXPECT_EQ(session->execute(
                  "return document.querySelector('.queue-section[data-section=failed]').textContent"
                  ".includes('This version is not on the repository’s main branch or in its releases');"),
        true)
        << session->execute(
               "return document.querySelector('.queue-section[data-section=failed]').textContent;")
        << asked();
    EXPECT_FALSE(fs::exists(home / ".claude/skills/kit-tool"));
    save_screenshot("pin-check-failed");

    // Retry sends the install again. GitHub's verdict on this revision is
    // kept for a day, so the second attempt stops the same way.
    github->compare(repo, "main", pin, 200, "behind");
    ASSERT_TRUE(click_text_until(".queue-section[data-section=failed] button", "Retry",
        "return " + sent_count("install_item") + " >= 2;"));
    EXPECT_EQ(sent("install_item"), 2);
    ASSERT_TRUE(
        wait_for("return !!document.querySelector('.queue-section[data-section=failed] .queue-job');", 150));
    EXPECT_FALSE(fs::exists(home / ".claude/skills/kit-tool"));
}

} // namespace
} // namespace quv::testing
