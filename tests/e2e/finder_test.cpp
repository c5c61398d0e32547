#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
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
            fs::permissions(bin / name, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        }
        const char* path = std::getenv("PATH");
        m_path = path ? path : "";
        ::setenv("PATH", (bin.string() + ":" + m_path).c_str(), 1);
        fs::create_directories(project());
        ::setenv("QUV_PICKED_FOLDER", project().c_str(), 1);
        ::setenv("QUV_FAKE_AGENT_LOG", (home / "agent.log").c_str(), 1);
        // Claude Code is also the install destination.
        fs::create_directories(home / ".claude");
        std::ofstream(home / ".claude.json") << "{}\n";
        serve_site();
    }

    void install_site_routes() override
    {
        find = std::make_unique<fakes::FakeSiteFind>(*site);
        find->add_suggestions("postgres",
            nlohmann::json::array({ { { "slug", "acme-todo" }, { "type", "mcp" }, { "title", "acme-todo" },
                { "repo", "ritza-co/acme-todo" }, { "description", "An MCP server for a simple todo list" },
                { "power", 71 }, { "setup", nlohmann::json::array() } } }));
    }

    void TearDown() override
    {
        for (const char* name : { "QUV_PICKED_FOLDER", "QUV_FAKE_AGENT_LOG" })
            ::unsetenv(name);
        ::setenv("PATH", m_path.c_str(), 1);
        DesktopFixture::TearDown();
        find.reset();
    }

    void click_button(const std::string& scope, const std::string& text)
    {
        session->execute("[...document.querySelectorAll('" + scope + " button')].find(b => b.textContent.trim() === '"
            + text + "').click();");
    }

    bool has_button(const std::string& scope, const std::string& text)
    {
        return wait_for("return [...document.querySelectorAll('" + scope
            + " button')].some(b => b.textContent.trim() === '" + text + "' && !b.disabled);");
    }

    // Opens the finder and asks the fake agent about the project.
    void ask_agent()
    {
        ASSERT_TRUE(has_button(".browse-header", "Find Skill"))
            << session->execute("return document.body.innerText;");
        click_button(".browse-header", "Find Skill");
        ASSERT_TRUE(wait_for("return !!document.querySelector('.finder input[value=claude]:checked');", 150))
            << session->execute("return document.querySelector('.finder')?.innerText;");
        click_button(".finder", "Choose folder");
        ASSERT_TRUE(wait_for("return document.querySelector('.finder-folder-path')?.textContent === '"
            + project().string() + "';"));
        ASSERT_TRUE(has_button(".finder", "Ask agent"));
        click_button(".finder", "Ask agent");
        ASSERT_TRUE(wait_for("return document.querySelectorAll('.finder-term').length === 2;", 300))
            << session->execute("return document.querySelector('.finder')?.innerText;");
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
    EXPECT_EQ(session->execute("return document.querySelector('.finder-term').textContent.includes('stores the orders');"),
        true);
    std::ifstream log(home / "agent.log");
    std::string arguments((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(arguments.find("folder: " + project().string()), std::string::npos) << arguments;
    EXPECT_NE(arguments.find("argument: dontAsk"), std::string::npos) << arguments;

    // Edit the second term and save it with Enter.
    session->execute("document.querySelector('button[aria-label=\"Edit stripe payments\"]').click();");
    auto field = session->find_element(".finder-editor input");
    ASSERT_FALSE(field.empty());
    session->send_keys(field, " checkout\xEE\x80\x87");
    ASSERT_TRUE(wait_for("return [...document.querySelectorAll('.finder-term')].some(t => "
                         "t.textContent.includes('stripe payments checkout'));"))
        << session->execute("return document.querySelector('.finder')?.innerText;");

    ASSERT_TRUE(has_button(".finder", "Search catalog"));
    click_button(".finder", "Search catalog");
    const std::string card = ".finder-card[data-suggestion=\"acme-todo\"]";
    ASSERT_TRUE(wait_for("return !!document.querySelector('" + card + "');", 150))
        << session->execute("return document.querySelector('.finder')?.innerText;");
    ASSERT_EQ(find->searches().size(), 1u);
    EXPECT_EQ(find->searches()[0], "postgres:mcp;stripe payments checkout:any");
    EXPECT_EQ(find->agents()[0], "claude");
    // Two frames, so that the picture shows the results on a loaded machine too.
    session->execute_async("const done = arguments[arguments.length - 1];"
                           "requestAnimationFrame(() => requestAnimationFrame(() => done(true)));");
    save_screenshot("finder-results");

    session->execute("document.querySelector('" + card + " .finder-install').click();");
    ASSERT_TRUE(has_button("dialog", "Confirm install"))
        << session->execute("return document.body.innerText;");
    click_button("dialog", "Confirm install");
    ASSERT_TRUE(wait_for("return ['View install', 'Installed'].includes(document.querySelector('" + card
            + " .finder-install')?.textContent.trim());",
        150));

    session->execute("document.querySelector('.finder').closest('dialog').querySelector('[data-dialog-close]').click();");
    ASSERT_TRUE(wait_for("return !document.querySelector('.finder');"));
    session->execute("document.querySelector('button.utility-queue').click();");
    ASSERT_TRUE(wait_for("return !!document.querySelector('.queue-section[data-section=done] .queue-job');", 150))
        << session->execute("return document.body.innerText;");
    EXPECT_EQ(session->execute("return document.querySelector('.queue-section[data-section=done]').textContent"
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
    session->execute("window.__countdown = [];"
                     "new MutationObserver(() => { const t = document.querySelector('.finder-status')?.textContent;"
                     "  if (t && !window.__countdown.includes(t)) window.__countdown.push(t); })"
                     ".observe(document.querySelector('.finder'), {subtree: true, childList: true, characterData: true});");
    ASSERT_TRUE(has_button(".finder", "Search catalog"));
    click_button(".finder", "Search catalog");
    ASSERT_TRUE(wait_for("return document.querySelector('.finder-problem')?.textContent === "
                         "'The catalog is still rate limited. Try back later.';",
        150))
        << session->execute("return document.querySelector('.finder')?.innerText;");
    auto seen = session->execute("return window.__countdown;");
    EXPECT_NE(seen.dump().find("Retrying in 2s."), std::string::npos) << seen;
    EXPECT_NE(seen.dump().find("Retrying in 1s."), std::string::npos) << seen;
    // Well past another wait: the retry was the only one.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ASSERT_EQ(find->searches().size(), 2u);
    EXPECT_EQ(find->searches()[0], find->searches()[1]);
    save_screenshot("finder-rate-limited");
}

} // namespace
} // namespace quv::testing
