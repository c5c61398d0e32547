#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/desktop_fixture.h"
#include "fakes/http/fake_github.h"
#include "fakes/http/github_repositories.h"
#include "fakes/site/fake_site_communities.h"
#include "fakes/site/fake_site_market.h"
#include "fakes/site/fake_site_people.h"
#include "fakes/site/fake_site_support.h"
#include "fakes/site/fake_site_topics.h"
#include "support/test_paths.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;

// The labels a walk picks by, in one language.
struct Words {
    std::string language;
    std::string browse;
    std::string community;
    std::string communities;
    std::string manage;
    std::string find_skill;
    std::string edit_profile;
    std::string new_request;
    // The account areas with views of their own, each walked view by view,
    // and the entries of the account menu that open one page.
    std::vector<std::string> areas;
    std::vector<std::string> pages;
};

// The pinned skill of the bundled catalog whose page is read, with its
// repository served by the loopback GitHub.
const std::string art_repo = "anthropics/skills";
const std::string art_pin = "9d2f1ae187231d8199c64b5b762e1bdf2244733d";
const std::string art_card = "article[data-card-id=\"skill:anthropics/skills:skills/algorithmic-art/SKILL.md\"]";

const Words english { "en", "Browse", "Community", "Communities", "Manage", "Find Skill", "Edit profile", "New request",
    { "Dashboard", "Developer portal", "Help & support", "Settings" }, { "Your profile", "Messages", "People" } };
const Words turkish { "tr", "Göz at", "Topluluk", "Topluluklar", "Yönet", "Skill Bul", "Profili düzenle", "Yeni kayıt",
    { "Panel", "Geliştirici portalı", "Yardım ve destek", "Ayarlar" }, { "Profilin", "Mesajlar", "Kişiler" } };

// axe-core over the views that only the desktop window shows: the signed-in
// account areas and each of their views, the profile editor, Find Skill, the
// community area with its management sections, the notification inbox and the
// install destination dialog, Browse's facet popovers and each section of an
// item page read from GitHub, in both themes and both languages. The browser
// test checks every view of the preview the same way, with the same page-side
// script (web/e2e/axeAudit.js: dialogs out of the top layer, every screen of
// what scrolls); WebDriver's scripts are not bound by the page's content
// security policy.
class Accessibility : public DesktopFixture {
protected:
    void before_driver_starts() override
    {
        auto identity = fakes::TlsIdentity::make_shared();
        fs::create_directories(home / "github");
        github = std::make_unique<fakes::FakeGitHub>(home / "github", identity);
        archives = std::make_unique<fakes::HttpsServer>(home / "github", identity);
        fakes::GitHubRepositories repositories(*github, *archives);
        repositories.add_files(art_repo, art_pin,
            { { "README.md", "# Skills\n\nA collection of skills.\n" },
                { "skills/algorithmic-art/SKILL.md",
                    "---\nname: algorithmic-art\ndescription: Generative art with p5.js.\n---\n\n# Algorithmic art\n\n"
                    "Make art with code.\n" },
                { "skills/algorithmic-art/templates/viewer.html", "<!doctype html>\n<title>Viewer</title>\n" } },
            "Skills");
        repositories.publish();
        github->start();
        serve_site({ github->server().ca_file() });
        ::setenv("QUV_GITHUB_API_URL", github->server().base_url().c_str(), 1);
        // An agent and no saved destination: an install asks where to go.
        fs::create_directories(home / ".claude");
    }

    void install_site_routes() override
    {
        market = std::make_unique<fakes::FakeSiteMarket>(*site);
        market->add_notification(
            { { "id", 4 }, { "kind", "destek" }, { "text", "QUV ekibi #D-4 kaydını yanıtladı." },
                { "link", "/c/destek" }, { "at", "2026-12-13T12:00:00Z" } });
        communities = std::make_unique<fakes::FakeSiteCommunities>(*site);
        topics = std::make_unique<fakes::FakeSiteTopics>(*site);
        support = std::make_unique<fakes::FakeSiteSupport>(*site);
        people = std::make_unique<fakes::FakeSitePeople>(*site);
        communities->add(fakes::owned_community());
        // Two days of views: the chart draws a column for each.
        communities->set_insights(nlohmann::json::parse(R"({"members": 2, "days": [
            {"day": "2026-12-12", "views": 40, "visitors": 12},
            {"day": "2026-12-13", "views": 25, "visitors": 9}]})"));
    }

    void TearDown() override
    {
        ::unsetenv("QUV_GITHUB_API_URL");
        DesktopFixture::TearDown();
        archives.reset();
        github.reset();
        people.reset();
        support.reset();
        topics.reset();
        communities.reset();
        market.reset();
    }

    // The serious and critical WCAG 2.1 A and AA violations of the page as it
    // is now, one line per rule and element, each led by the view's name.
    void audit(const std::string& view)
    {
        if (session->execute("return typeof window.quvAxeAudit;") != "function") {
            static const std::string axe = read_source_file("web/node_modules/axe-core/axe.min.js");
            static const std::string script = read_source_file("web/e2e/axeAudit.js");
            ASSERT_FALSE(axe.empty()) << "axe-core is missing: run npm ci in web/";
            ASSERT_FALSE(script.empty());
            ASSERT_EQ(session->execute(axe + "\n" + script + "\n;return typeof window.quvAxeAudit;"), "function");
        }
        ASSERT_EQ(session->execute("return document.documentElement.dataset.theme;"), theme) << view;
        // Settled colours only: the page's transitions are short, two frames and a pause cover them.
        session->execute_async(
            "const done = arguments[arguments.length - 1];"
            "requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 300)));");
        // A long page takes longer than one script may run: the audit runs on while its answer is awaited.
        session->execute("window.quvAuditAnswer = undefined;"
                         "quvAxeAudit(['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'])"
                         ".then(lines => { window.quvAuditAnswer = lines; },"
                         "  error => { window.quvAuditAnswer = ['axe failed: ' + String(error)]; });");
        ASSERT_TRUE(wait_for("return window.quvAuditAnswer !== undefined;", 1800)) << view << ": the audit did not end";
        const auto lines = session->execute("return window.quvAuditAnswer;");
        ASSERT_TRUE(lines.is_array()) << view << ": " << lines;
        for (const auto& line : lines)
            found.push_back(theme + " " + words->language + " " + view + ": " + line.get<std::string>());
    }

    // Audits each view that a row of switches under `css` shows, picked in
    // turn: a switch is pressed until its attribute `state` is "true", and
    // its view is read, named "prefix › label", once the script `settled`
    // returns true. Without switches the view shown is read as `prefix`.
    void audit_each(const std::string& css, const std::string& state, const std::string& settled,
        const std::string& prefix, int fewest = 0)
    {
        const std::string switches = "[...document.querySelectorAll('" + css + "')]";
        const int count = session->execute("return " + switches + ".length;").get<int>();
        EXPECT_GE(count, fewest) << prefix << ": " << main_text();
        if (count == 0) {
            ASSERT_NO_FATAL_FAILURE(audit(prefix));
            return;
        }
        for (int index = 0; index < count; ++index) {
            const std::string picked = switches + "[" + std::to_string(index) + "]";
            ASSERT_TRUE(act_until(
                picked + "?.click();", "return " + picked + "?.getAttribute('" + state + "') === 'true';", 300, 5))
                << prefix << " #" << index;
            const std::string name = session->execute("return " + picked + ".textContent.trim();").get<std::string>();
            ASSERT_TRUE(wait_for(settled, 150)) << prefix << " › " << name << ": " << main_text();
            ASSERT_NO_FATAL_FAILURE(audit(prefix + " › " + name));
        }
    }

    // Audits each view of the tray under the dock, picked in turn.
    void audit_tray(const std::string& prefix, const std::string& settled = "return true;", int fewest = 0)
    {
        audit_each(".tray button.tray-item:not(.tray-more)", "aria-current", settled, prefix, fewest);
    }

    // Audits each popover of Browse's facets, opened and closed by its button.
    void audit_facets()
    {
        const std::string facets = "[...document.querySelectorAll('.facet-button')]";
        const int count = session->execute("return " + facets + ".length;").get<int>();
        EXPECT_EQ(count, 3) << main_text();
        for (int index = 0; index < count; ++index) {
            const std::string facet = facets + "[" + std::to_string(index) + "]";
            ASSERT_TRUE(act_until(facet + "?.click();", "return !!document.querySelector('.facet-list');", 300, 5));
            const std::string name = session->execute("return " + facet + ".dataset.facet;").get<std::string>();
            ASSERT_NO_FATAL_FAILURE(audit("facet popover › " + name));
            ASSERT_TRUE(act_until(facet + "?.click();", "return !document.querySelector('.facet-list');", 300, 5));
        }
    }

    // Opens the page of the pinned skill and audits each of its sections,
    // each once its content has come.
    void audit_item_page()
    {
        ASSERT_TRUE(open_item_page("algorithmic-art", art_card)) << main_text();
        // Each section is read with its content: not while it loads, and not
        // its error state.
        ASSERT_NO_FATAL_FAILURE(audit_tray("item page",
            "return !!document.querySelector('.detail-page')"
            " && !document.querySelector('.detail-page [aria-busy=true], .detail-skeleton, .detail-error');",
            5));
        ASSERT_TRUE(act_until("document.querySelector('.dock-back')?.click();",
            "return !document.querySelector('.detail-page');"));
        // Back may return to the sheet the page was opened from.
        if (session->execute("return !!document.querySelector('dialog[open]');") == true) {
            ASSERT_TRUE(close_dialog());
        }
    }

    // Closes the open modal dialog as Escape does.
    bool close_dialog()
    {
        return act_until("document.querySelector('dialog[open]')"
                         "?.dispatchEvent(new Event('cancel', {cancelable: true}));",
            "return !document.querySelector('dialog[open]');");
    }

    // The account areas, Find Skill, the community area and its management,
    // the notifications and the destination dialog.
    void walk_areas()
    {
        ASSERT_NO_FATAL_FAILURE(audit("Browse, signed in"));
        ASSERT_TRUE(act_until("document.querySelector('.browse-find')?.click();",
            "return !!document.querySelector('.finder');"));
        ASSERT_NO_FATAL_FAILURE(audit("Find Skill"));
        ASSERT_TRUE(close_dialog());

        ASSERT_TRUE(set_account_menu(true));
        ASSERT_NO_FATAL_FAILURE(audit("account menu"));
        ASSERT_TRUE(set_account_menu(false));
        for (const auto& area : words->areas) {
            ASSERT_TRUE(open_account_menu_item(area)) << area;
            ASSERT_NO_FATAL_FAILURE(audit_tray(area));
        }
        for (const auto& page : words->pages) {
            ASSERT_TRUE(open_account_menu_item(page)) << page;
            ASSERT_NO_FATAL_FAILURE(audit(page));
        }

        ASSERT_TRUE(open_account_menu_item(words->areas[2]));
        ASSERT_TRUE(click_text_until(
            "button", words->new_request, "return !!document.querySelector('form.support-new');"))
            << main_text();
        ASSERT_NO_FATAL_FAILURE(audit("support, new request"));

        ASSERT_TRUE(open_account_menu_item(words->pages[0]));
        ASSERT_TRUE(click_text_until(".people-actions button", words->edit_profile,
            "return !!document.querySelector('dialog[open]');"))
            << main_text();
        ASSERT_NO_FATAL_FAILURE(audit("profile editor"));
        ASSERT_TRUE(close_dialog());

        ASSERT_TRUE(open_tab(words->community));
        ASSERT_NO_FATAL_FAILURE(audit_tray(words->community));
        ASSERT_TRUE(open_tray_item(words->communities));
        ASSERT_TRUE(wait_for("if (document.querySelector('.community-page h2')?.textContent === 'Rust people')"
                             " return true;"
                             " [...document.querySelectorAll('.community-card-open')]"
                             "   .find(e => e.textContent.includes('Rust people'))?.click();"
                             " return false;",
            300))
            << main_text();
        ASSERT_NO_FATAL_FAILURE(audit("community page"));
        ASSERT_TRUE(select_option("[role=tab]", words->manage)) << main_text();
        ASSERT_TRUE(wait_for("return !!document.querySelector('.manage-panel');", 300)) << main_text();
        // Each section loads what it shows; its first answer is read, not its spinner.
        ASSERT_NO_FATAL_FAILURE(audit_each(".manage-switch [role=radio]", "aria-checked",
            "return !document.querySelector('.manage-panel [aria-busy=true], .manage-panel .ui-spinner');", "Manage",
            4));

        ASSERT_TRUE(open_tab(words->browse));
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
        ASSERT_TRUE(close_dialog());
    }

    // Browse's facet popovers and the sections of an item page.
    void walk_browse_popovers_and_item_page()
    {
        ASSERT_NO_FATAL_FAILURE(audit_facets());
        ASSERT_NO_FATAL_FAILURE(audit_item_page());
    }

    enum class Part { Areas, BrowsePopoversAndItemPage };

    // Starts signed in, shows the page in the language and theme `wanted`
    // on Browse, and walks `part`.
    void walk_in(const Words& language, const std::string& wanted, Part part)
    {
        words = &language;
        theme = wanted;
        start_signed_in();
        ASSERT_TRUE(wait_for("return document.querySelectorAll('.browse-results article').length > 0;", 150));
        ASSERT_TRUE(show_page_in(theme, words->language)) << "the page is not in " << theme << " " << words->language;
        ASSERT_TRUE(open_tab(words->browse));
        ASSERT_TRUE(wait_for("return document.querySelectorAll('.browse-results article').length > 0;", 150));
        if (part == Part::Areas) {
            ASSERT_NO_FATAL_FAILURE(walk_areas());
        } else {
            ASSERT_NO_FATAL_FAILURE(walk_browse_popovers_and_item_page());
        }
        EXPECT_TRUE(found.empty()) << nlohmann::json(found).dump(2);
    }

    std::unique_ptr<fakes::FakeGitHub> github;
    std::unique_ptr<fakes::HttpsServer> archives;
    std::unique_ptr<fakes::FakeSiteMarket> market;
    std::unique_ptr<fakes::FakeSiteCommunities> communities;
    std::unique_ptr<fakes::FakeSiteTopics> topics;
    std::unique_ptr<fakes::FakeSiteSupport> support;
    std::unique_ptr<fakes::FakeSitePeople> people;
    const Words* words { &english };
    std::string theme;
    std::vector<std::string> found;
};

// One suite per walk, language and theme, so that each walk has its own time.
class AccessibilityDark : public Accessibility { };
class AccessibilityTurkish : public Accessibility { };
class AccessibilityTurkishDark : public Accessibility { };
class AccessibilityItemPage : public Accessibility { };
class AccessibilityItemPageDark : public Accessibility { };
class AccessibilityItemPageTurkish : public Accessibility { };
class AccessibilityItemPageTurkishDark : public Accessibility { };

TEST_F(Accessibility, the_window_only_views_have_no_serious_violation_in_english_light)
{
    walk_in(english, "light", Part::Areas);
}

TEST_F(AccessibilityDark, the_window_only_views_have_no_serious_violation_in_english_dark)
{
    walk_in(english, "dark", Part::Areas);
}

TEST_F(AccessibilityTurkish, the_window_only_views_have_no_serious_violation_in_turkish_light)
{
    walk_in(turkish, "light", Part::Areas);
}

TEST_F(AccessibilityTurkishDark, the_window_only_views_have_no_serious_violation_in_turkish_dark)
{
    walk_in(turkish, "dark", Part::Areas);
}

TEST_F(AccessibilityItemPage, the_facet_popovers_and_item_page_sections_have_no_serious_violation_in_english_light)
{
    walk_in(english, "light", Part::BrowsePopoversAndItemPage);
}

TEST_F(AccessibilityItemPageDark, the_facet_popovers_and_item_page_sections_have_no_serious_violation_in_english_dark)
{
    walk_in(english, "dark", Part::BrowsePopoversAndItemPage);
}

TEST_F(AccessibilityItemPageTurkish, the_facet_popovers_and_item_page_sections_have_no_serious_violation_in_turkish_light)
{
    walk_in(turkish, "light", Part::BrowsePopoversAndItemPage);
}

TEST_F(AccessibilityItemPageTurkishDark,
    the_facet_popovers_and_item_page_sections_have_no_serious_violation_in_turkish_dark)
{
    walk_in(turkish, "dark", Part::BrowsePopoversAndItemPage);
}

} // namespace
} // namespace quv::testing
