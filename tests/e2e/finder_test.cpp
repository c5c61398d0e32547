#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "e2e/finder_site.h"
#include "fakes/site/fake_site_find.h"
#include "support/test_paths.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;

// The "Find Skill" dialog in the real window, signed in: a fake Claude Code
// CLI on a temporary PATH reads a project folder, which the test build's
// folder picker answers without a dialog, and the served site's finder
// suggests an MCP server of the catalog.
class FindSkill : public DesktopFixture {
protected:
    void before_driver_starts() override
    {
        auto bin = home / "bin";
        fs::create_directories(bin);
        for (const char* name : { "claude", "fake_agent.sh" }) {
            fs::copy_file(source_path("tests/fakes/agents") / name, bin / name);
            fs::permissions(
                bin / name, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        }
        const char* path = std::getenv("PATH");
        m_path = path ? path : "";
        ::setenv("PATH", (bin.string() + ":" + m_path).c_str(), 1);
        fs::create_directories(project());
        ::setenv("QUV_PICKED_FOLDER", project().c_str(), 1);
        ::setenv("QUV_FAKE_AGENT_LOG", (home / "agent.log").c_str(), 1);
        // Claude Code is also the install destination.
        add_claude_code();
        serve_site();
    }

    void install_site_routes() override
    {
        find = std::make_unique<fakes::FakeSiteFind>(*site);
        suggest_for_postgres(*find);
    }

    void TearDown() override
    {
        for (const char* name : { "QUV_PICKED_FOLDER", "QUV_FAKE_AGENT_LOG" })
            ::unsetenv(name);
        ::setenv("PATH", m_path.c_str(), 1);
        DesktopFixture::TearDown();
        find.reset();
    }

    // Opens the finder and asks the fake agent about the project.
    void ask_agent()
    {
        ASSERT_TRUE(click_text_until(
            ".browse-header button", "Find Skill", "return !!document.querySelector('.finder');"))
            << session->execute("return document.body.innerText;");
        ASSERT_TRUE(wait_for("return !!document.querySelector('.finder input[value=claude]:checked');", 150))
            << session->execute("return document.querySelector('.finder')?.innerText;");
        ASSERT_TRUE(click_text_until(".finder button", "Choose folder",
            "return document.querySelector('.finder-folder-path')?.textContent === '" + project().string()
                + "';"));
        // The agent is asked once: again only while the button is still free.
        ASSERT_TRUE(click_text_until(".finder button", "Ask agent",
            "const b = " + button(".finder", "Ask agent") + "; return !b || b.disabled;", true, 30));
        ASSERT_TRUE(wait_for("return document.querySelectorAll('.finder-term').length === 2;", 300))
            << session->execute("return document.querySelector('.finder')?.innerText;");
    }

    // The script that finds the button under `scope` by its text, enabled or not.
    static std::string button(const std::string& scope, const std::string& text)
    {
        return "[...document.querySelectorAll('" + scope + " button')].find(b => b.textContent.trim() === '"
            + text + "')";
    }

    // Searches the catalog with the terms, once: again only while the search has not started.
    bool search_catalog()
    {
        return click_text_until(".finder button", "Search catalog",
            "return !!document.querySelector('.finder-card, .finder-problem, .finder-actions "
            "button[aria-busy=true]')"
            " || (window.__countdown || []).length > 0;",
            true, 30);
    }

    fs::path project() const { return home / "shop"; }
    std::unique_ptr<fakes::FakeSiteFind> find;

private:
    std::string m_path;
};

TEST_F(FindSkill, AskTheAgentEditATermSearchAndInstallThroughTheQueue)
{
    start_signed_in();
    ask_agent();
    EXPECT_EQ(session->execute(
                  "return document.querySelector('.finder-term').textContent.includes('stores the orders');"),
        true);
    std::ifstream log(home / "agent.log");
    std::string arguments((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(arguments.find("folder: " + project().string()), std::string::npos) << arguments;
    EXPECT_NE(arguments.find("argument: dontAsk"), std::string::npos) << arguments;

    // Edit the second term and save it with Enter.
    ASSERT_TRUE(act_until("document.querySelector('button[aria-label=\"Edit stripe payments\"]')?.click();",
        "return document.querySelector('.finder-term[data-editing]')?.textContent.includes('stripe "
        "payments') === true;"));
    ASSERT_TRUE(type_into(".finder-editor input", "stripe payments checkout"));
    const std::string saved = "return [...document.querySelectorAll('.finder-term')].some(t => "
                              "t.textContent.includes('stripe payments checkout'));";
    ASSERT_TRUE(act_until([&] { press_enter(".finder-editor input"); },
        [&] { return session->execute(saved) == true; }, 300, 30))
        << session->execute("return document.querySelector('.finder')?.innerText;");

    ASSERT_TRUE(search_catalog());
    const std::string card = ".finder-card[data-suggestion=\"acme-todo\"]";
    ASSERT_TRUE(wait_for("return !!document.querySelector('" + card + "');", 150))
        << session->execute("return document.querySelector('.finder')?.innerText;");
    ASSERT_EQ(find->searches().size(), 1u);
    EXPECT_EQ(find->searches()[0], "postgres:mcp;stripe payments checkout:any");
    EXPECT_EQ(find->agents()[0], "claude");
    save_screenshot("finder-results");

    const std::string confirm = element_with_text("dialog button", "Confirm install");
    ASSERT_TRUE(act_until("document.querySelector('" + card + " .finder-install')?.click();",
        "return " + confirm + " !== undefined;"))
        << session->execute("return document.body.innerText;");
    // Confirmed once: again only while the dialog still asks.
    ASSERT_TRUE(act_until(confirm + "?.click();", "return " + confirm + " === undefined;", 300, 30));
    ASSERT_TRUE(wait_for("return ['View install', 'Installed'].includes(document.querySelector('" + card
            + " .finder-install')?.textContent.trim());",
        150));

    ASSERT_TRUE(act_until("document.querySelector('.finder')?.closest('dialog')?.querySelector('[data-dialog-"
                          "close]')?.click();",
        "return !document.querySelector('.finder');"));
    ASSERT_TRUE(open_queue());
    ASSERT_TRUE(
        wait_for("return !!document.querySelector('.queue-section[data-section=done] .queue-job');", 150))
        << session->execute("return document.body.innerText;");
    EXPECT_EQ(
        session->execute("return document.querySelector('.queue-section[data-section=done]').textContent"
                         ".includes('Installed to Claude Code.');"),
        true);
    std::ifstream config(home / ".claude.json");
    std::string text((std::istreambuf_iterator<char>(config)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("https://mcp.ritzademo.com/mcp/ritza-rzx-our91"), std::string::npos) << text;
}

TEST_F(FindSkill, ARateLimitCountsDownAndIsRetriedOnce)
{
    find->set_search_reply({ 429, "{}", { { "Retry-After", "2" } }, {} });
    start_signed_in();
    ask_agent();
    session->execute(
        "window.__countdown = [];"
        "new MutationObserver(() => { const t = document.querySelector('.finder-status')?.textContent;"
        "  if (t && !window.__countdown.includes(t)) window.__countdown.push(t); })"
        ".observe(document.querySelector('.finder'), {subtree: true, childList: true, characterData: "
        "true});");
    ASSERT_TRUE(search_catalog());
    ASSERT_TRUE(wait_for("return document.querySelector('.finder-problem')?.textContent === "
                         "'The catalog is still rate limited. Try back later.';",
        150))
        << session->execute("return document.querySelector('.finder')?.innerText;");
    // The countdown starts at the asked 2 s and only goes down. Whether the page's
    // timer also drew the 1 s between depends on the machine's load; the page's unit
    // tests count every second with a fake clock.
    auto seen = session->execute("return window.__countdown;");
    auto numbers
        = session->execute("return window.__countdown.map(t => t.match(/Retrying in (\\d+)s\\./)?.[1])"
                           ".filter(n => n !== undefined).map(Number);");
    ASSERT_TRUE(numbers.is_array() && !numbers.empty()) << seen;
    EXPECT_EQ(numbers[0], 2) << seen;
    for (std::size_t i = 1; i < numbers.size(); ++i)
        EXPECT_LT(numbers[i], numbers[i - 1]) << seen;
    EXPECT_GE(numbers.back(), 1) << seen;
    // Well past another wait: the retry was the only one.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ASSERT_EQ(find->searches().size(), 2u);
    EXPECT_EQ(find->searches()[0], find->searches()[1]);
    save_screenshot("finder-rate-limited");
}

} // namespace
} // namespace quv::testing
