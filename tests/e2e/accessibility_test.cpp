#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/desktop_fixture.h"
#include "fakes/site/fake_site_market.h"
#include "support/test_paths.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;

// axe-core over the views that only the desktop window shows: the signed-in
// account areas, the notification inbox and the install destination dialog,
// in both themes. The browser test checks every view of the preview the same
// way; WebDriver's scripts are not bound by the page's content security policy.
class Accessibility : public DesktopFixture {
protected:
    void before_driver_starts() override
    {
        serve_site();
        // An agent and no saved destination: an install asks where to go.
        fs::create_directories(home / ".claude");
    }

    void install_site_routes() override
    {
        market = std::make_unique<fakes::FakeSiteMarket>(*site);
        market->add_notification(
            { { "id", 4 }, { "kind", "destek" }, { "text", "QUV ekibi #D-4 kaydını yanıtladı." },
                { "link", "/c/destek" }, { "at", "2026-12-13T12:00:00Z" } });
    }

    void TearDown() override
    {
        DesktopFixture::TearDown();
        market.reset();
    }

    // The serious and critical WCAG 2.1 A and AA violations of the page as it
    // is now, one line per rule and element, each led by the view's name.
    void audit(const std::string& view)
    {
        if (session->execute("return typeof window.axe;") != "object") {
            static const std::string axe = read_source_file("web/node_modules/axe-core/axe.min.js");
            ASSERT_FALSE(axe.empty()) << "axe-core is missing: run npm ci in web/";
            ASSERT_EQ(session->execute(axe + "\n;return typeof window.axe;"), "object");
        }
        // Settled colours only: the page's transitions are short, two frames and a pause cover them.
        session->execute_async(
            "const done = arguments[arguments.length - 1];"
            "requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 300)));");
        auto lines = session->execute_async(
            "const done = arguments[arguments.length - 1];"
            "axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']},"
            "  resultTypes: ['violations']})"
            ".then(result => done(result.violations"
            "  .filter(v => v.impact === 'serious' || v.impact === 'critical')"
            "  .flatMap(v => v.nodes.map(n => v.id + ' ' + JSON.stringify(n.target) + ' '"
            "    + (n.failureSummary || '').replace(/\\s+/g, ' ')))),"
            "  error => done(['axe failed: ' + String(error)]));");
        ASSERT_TRUE(lines.is_array()) << view << ": " << lines;
        for (const auto& line : lines)
            found.push_back(theme + " " + view + ": " + line.get<std::string>());
    }

    void use_theme(const std::string& wanted)
    {
        theme = wanted;
        const std::string other = wanted == "dark" ? "light" : "dark";
        ASSERT_TRUE(act_until(
            "document.querySelector('button[aria-label=\"Switch to " + wanted + " theme\"]')?.click();",
            "return document.documentElement.dataset.theme === '" + wanted + "';"))
            << "the theme stays " << other;
    }

    std::unique_ptr<fakes::FakeSiteMarket> market;
    std::string theme;
    std::vector<std::string> found;
};

TEST_F(Accessibility, the_window_only_views_have_no_serious_violation_in_either_theme)
{
    start_signed_in();
    ASSERT_TRUE(wait_for("return document.querySelectorAll('.browse-results article').length > 0;", 150));
    for (const std::string wanted : { "light", "dark" }) {
        ASSERT_NO_FATAL_FAILURE(use_theme(wanted));
        ASSERT_TRUE(open_tab("Browse"));
        ASSERT_NO_FATAL_FAILURE(audit("Browse, signed in"));

        ASSERT_TRUE(set_account_menu(true));
        ASSERT_NO_FATAL_FAILURE(audit("account menu"));
        ASSERT_TRUE(set_account_menu(false));
        for (const std::string area : { "Dashboard", "Your profile", "Messages", "People", "Developer portal",
                 "Help & support", "Settings" }) {
            ASSERT_TRUE(open_account_menu_item(area)) << area;
            ASSERT_NO_FATAL_FAILURE(audit(area));
        }

        ASSERT_TRUE(open_tab("Browse"));
        ASSERT_TRUE(act_until("const bell = document.querySelector('.utility-bell');"
                              " if (bell?.getAttribute('aria-expanded') !== 'true') bell?.click();",
            "return [...document.querySelectorAll('.inbox-row')].some(row => row.innerText.trim() !== '');"))
            << session->execute("return document.querySelector('.inbox')?.innerText ?? 'no inbox';");
        ASSERT_NO_FATAL_FAILURE(audit("notifications"));
        ASSERT_TRUE(act_until("document.querySelector('.utility-bell')?.click();",
            "return !document.querySelector('.inbox-row');"));

        // A server of the built-in catalog that installs without a download.
        const std::string card = "article[data-card-id=\"mcp:com.dotprompts/dotprompts\"]";
        if (session->execute("return !!document.querySelector('" + card + "');") != true) {
            ASSERT_TRUE(type_into("input[type=search]", ".prompts"));
        }
        ASSERT_TRUE(wait_for("return !!document.querySelector('" + card + "');", 150)) << main_text();
        ASSERT_TRUE(act_until("document.querySelector('" + card + " .ui-install-button')?.click();",
            "return !!document.querySelector('input[name=destination]:checked');"))
            << main_text();
        ASSERT_NO_FATAL_FAILURE(audit("destination dialog"));
        ASSERT_TRUE(act_until("document.querySelector('#destination-form')?.closest('dialog')"
                              "?.dispatchEvent(new Event('cancel', {cancelable: true}));",
            "return !document.querySelector('#destination-form');"));
    }
    EXPECT_TRUE(found.empty()) << nlohmann::json(found).dump(2);
}

} // namespace
} // namespace quv::testing
