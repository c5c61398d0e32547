#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"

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
        session->execute("const handler = window.webkit.messageHandlers.quv;"
                         "const send = handler.postMessage.bind(handler);"
                         "window.__sent = [];"
                         "handler.postMessage = message => { window.__sent.push(message); return send(message); };");
    }

    int sent(const std::string& name)
    {
        auto count = session->execute("return (window.__sent || []).filter(m => m.name === '" + name + "').length;");
        return count.is_number() ? count.get<int>() : -1;
    }
};

TEST_F(BrowseInstall, ASearchSendsOneQueryAndAServerInstallsThroughTheQueue)
{
    start_signed_in();
    ASSERT_TRUE(wait_for("return document.querySelectorAll('.browse-results article').length > 0;", 150));
    record_commands();

    // Typed key by key, the search reaches the catalog once.
    auto field = session->find_element("input[type=search]");
    ASSERT_FALSE(field.empty());
    session->send_keys(field, ".prompts");
    ASSERT_TRUE(wait_for("return !!document.querySelector('article[data-card-id=\"mcp:com.dotprompts/dotprompts\"]');"));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(sent("query_catalog"), 1);

    // The island shows the install while it runs; the queue keeps the result.
    session->execute("window.__island = [];"
                     "new MutationObserver(() => { const t = document.querySelector('.status-island')?.textContent;"
                     "  if (t) window.__island.push(t); })"
                     ".observe(document.querySelector('header.chrome'), {subtree: true, childList: true, characterData: true});");
    session->execute("document.querySelector('article[data-card-id=\"mcp:com.dotprompts/dotprompts\"] "
                     ".ui-install-button').click();");
    // No destination is saved yet: the dialog asks, with Claude chosen.
    ASSERT_TRUE(wait_for("return !!document.querySelector('input[name=destination]:checked');"));
    session->execute("document.querySelector('#destination-form').requestSubmit();");
    ASSERT_TRUE(wait_for("return (window.__island || []).some(t => t.includes('Installed in Claude Code'));", 150))
        << session->execute("return JSON.stringify(window.__island);");
    EXPECT_TRUE(session->execute("return window.__island.some(t => t.includes('Installing'));") == true)
        << session->execute("return JSON.stringify(window.__island);");
    EXPECT_EQ(sent("install_item"), 1);

    session->execute("document.querySelector('button.utility-queue').click();");
    ASSERT_TRUE(wait_for("return !!document.querySelector('.queue-section[data-section=done] .queue-job');"));
    EXPECT_EQ(session->execute("return document.querySelector('.queue-section[data-section=done]').textContent"
                               ".includes('Installed to Claude Code. Open a new session to use it.');"),
        true);
    save_screenshot("browse-install-queue");

    std::ifstream config(home / ".claude.json");
    std::string text((std::istreambuf_iterator<char>(config)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("https://dotprompts.com/mcp"), std::string::npos) << text;
    EXPECT_NE(text.find("\"theme\": \"dark\""), std::string::npos) << text;
}

} // namespace
} // namespace quv::testing
