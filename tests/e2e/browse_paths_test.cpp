/*
 * Drives the application's window along three routes by running JavaScript in its page, checking
 * texts and taking screenshots on the way. The fixture prepares the temporary home, the picked
 * folder and the site's answers before the driver starts; a test then signs in and hands its route
 * to in_every_look as a lambda. A pass inherits what the one before left behind, so a route has to
 * end in a state the next can start from. Steps that later ones depend on are ASSERTs, while texts
 * to be judged are mostly EXPECTs, so the screenshot after them is still taken.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/desktop_fixture.h"
#include "e2e/finder_site.h"
#include "fakes/site/fake_site_find.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;

// Paths a new user takes through Browse in the real window, signed in, with
// Claude Code and Gemini CLI in the temporary home and no default install
// destination saved ("Ask every time"). Each path is looked at in both
// themes and both languages, and pictured for a person to check.
class BrowsePaths : public DesktopFixture {
protected:
    // The environment variable has to be set before the driver starts, because a process gets its
    // copy of the environment at launch and sees no later change.
    void before_driver_starts() override
    {
        add_claude_code();
        fs::create_directories(home / ".gemini");
        fs::create_directories(project());
        // The test build's folder picker answers this folder without a dialog.
        ::setenv("QUV_PICKED_FOLDER", project().c_str(), 1);
        serve_site();
    }

    // Dereferences `site`, so it must not run before the site exists. `find` has to be built
    // first, as the suggestions are set on it.
    void install_site_routes() override
    {
        find = std::make_unique<fakes::FakeSiteFind>(*site);
        suggest_for_postgres(*find);
    }

    // The variable lives in the test process and would otherwise carry over to the next test run
    // there. `find` is released only after the base teardown, so it still exists while that runs.
    void TearDown() override
    {
        ::unsetenv("QUV_PICKED_FOLDER");
        DesktopFixture::TearDown();
        find.reset();
    }

    // Clicks until the tab reports itself as the current page. A tab not yet drawn makes `?.`
    // yield undefined, which is not 'page', so the attempt counts as not done instead of throwing.
    // The id is pasted into a quoted selector and must hold no quotes.
    bool dock(const std::string& id)
    {
        return act_until("document.querySelector('.dock-tab[data-dock-tab=\"" + id + "\"]')?.click();",
            "return document.querySelector('.dock-tab[data-dock-tab=\"" + id
                + "\"]')?.getAttribute('aria-current') === 'page';",
            300, 5);
    }

    // Created on disk, given to the picker and compared with the path the finder displays; the
    // three agree because they all come from here.
    fs::path project() const { return home / "shop"; }

    std::unique_ptr<fakes::FakeSiteFind> find;
};

// English first, then Turkish; pick() takes the text for the language on show.
const Label top_charts { "Top charts", "Listeler" };

TEST_F(BrowsePaths, TopChartsLeftForSettingsComeBackRankedUnderTheirOwnName)
{
    start_signed_in();
    // A failed ASSERT in here returns from the lambda only, not from the test body.
    in_every_look([&](const std::string& look) {
        ASSERT_TRUE(dock("library"));
        ASSERT_TRUE(open_tray_item(pick(top_charts)));
        // A list marked stale does not count, even if its first rank already reads #1.
        ASSERT_TRUE(wait_for("return document.querySelector('.browse-results[data-ranked]:not([data-stale]) "
                             ".card-rank')?.textContent.trim() === '#1';",
            150))
            << main_text();
        // The Settings text is awaited before going back; without it the return to the library
        // could pass without Browse ever having been left.
        ASSERT_TRUE(open_account_menu_item(pick({ "Settings", "Ayarlar" })));
        ASSERT_TRUE(main_shows(pick({ "Default install destination", "Varsayılan kurulum hedefi" })));
        ASSERT_TRUE(dock("library"));

        // The tray, the heading and the list name the same view: the ranking from #1.
        ASSERT_TRUE(wait_for("return document.querySelector('.browse-results[data-ranked]:not([data-stale]) "
                             ".card-rank')?.textContent.trim() === '#1';",
            150))
            << main_text();
        // Ranked rows alone don't prove the view's name, so the current tray item and the heading
        // are each compared with the same label.
        EXPECT_EQ(text_of(".tray button.tray-item[aria-current=true]"), pick(top_charts));
        EXPECT_EQ(text_of(".browse-date"), pick(top_charts));
        save_screenshot("browse-top-charts-from-settings" + look);

        // With no favourite yet, Favorites points at the two views that exist, by the names the tray gives
        // them.
        ASSERT_TRUE(open_tray_item(pick({ "Favorites", "Favoriler" })));
        // Holds in later passes too, since this route never stars a tool.
        ASSERT_TRUE(wait_for("return !!document.querySelector('.browse-empty');", 150)) << main_text();
        EXPECT_EQ(text_of(".browse-empty p"),
            pick({ "Star a tool in Today or Top charts and it will wait for you here.",
                "Bugün ya da Listeler’de bir aracı yıldızla, burada seni bekler." }));
        save_screenshot("browse-favorites-empty" + look);
        // The next look starts where a new user does.
        ASSERT_TRUE(open_tray_item(pick({ "Today", "Bugün" })));
    });
}

// On a 1280x720 screen, where the default install destination sits below
// the first screen of Settings.
class BrowsePathsSmallScreen : public BrowsePaths { };

// Nothing in this route saves a destination, so a later pass meets the same finder without install
// buttons, although the pass before ended in Settings.
TEST_F(BrowsePathsSmallScreen, TheFinderWithoutADestinationSaysHowToGetInstallButtons)
{
    start_signed_in();
    in_every_look([&](const std::string& look) {
        ASSERT_TRUE(dock("library"));
        ASSERT_TRUE(act_until("document.querySelector('.browse-find')?.click();",
            "return !!document.querySelector('.finder input[value=local]');"));
        ASSERT_TRUE(act_until("document.querySelector('.finder input[value=local]')?.click();",
            "return document.querySelector('.finder input[value=local]')?.checked === true;"));
        // dump() turns the path into a quoted, escaped JavaScript string, so it can stand directly
        // after `===`.
        ASSERT_TRUE(act_until("document.querySelector('.finder-folder button')?.click();",
            "return document.querySelector('.finder-folder-path')?.textContent === "
                + nlohmann::json(project().string()).dump() + ";"));
        ASSERT_TRUE(act_until("document.querySelector('.finder-actions button')?.click();",
            "return !!document.querySelector('.finder-editor input');"))
            << session->execute("return document.querySelector('.finder')?.innerText;");
        ASSERT_TRUE(type_into(".finder-editor input", "postgres"));
        press_enter(".finder-editor input");
        ASSERT_TRUE(wait_for("return document.querySelectorAll('.finder-term').length > 0;"));
        // A problem message also ends the clicking, so a failed search goes straight to the next
        // check, which demands the card and prints the finder's text.
        ASSERT_TRUE(act_until("document.querySelector('.finder-review .finder-actions button')?.click();",
            "return !!document.querySelector('.finder-card, .finder-problem');"))
            << session->execute("return document.querySelector('.finder')?.innerText;");
        // The count of zero install buttons below means something only once a suggestion is on the
        // page; an empty finder would pass it as well.
        ASSERT_TRUE(
            wait_for("return !!document.querySelector('.finder-card[data-suggestion=\"acme-todo\"]');"))
            << session->execute("return document.querySelector('.finder')?.innerText;");

        // No Install button, and the panel says why and where to go.
        EXPECT_EQ(session->execute("return document.querySelectorAll('.finder-install').length;"), 0);
        EXPECT_NE(text_of(".finder-destination")
                      .find(pick({ "Install buttons show once you choose a default install destination.",
                          "Kur düğmeleri, varsayılan bir kurulum hedefi seçtiğinde görünür." })),
            std::string::npos)
            << text_of(".finder-destination");
        save_screenshot("finder-no-destination" + look);

        // The closed finder shows only that the click worked; the Settings text after it shows
        // where the button led.
        ASSERT_TRUE(act_until("document.querySelector('.finder-destination button')?.click();",
            "return !document.querySelector('.finder');"));
        ASSERT_TRUE(main_shows(pick({ "Default install destination", "Varsayılan kurulum hedefi" })));
        // Settings opens on the field itself: whole below the chrome, and focused.
        EXPECT_TRUE(wait_for("const field = document.getElementById('settings-target');"
                             "const box = field?.getBoundingClientRect();"
                             "const chrome = document.querySelector('header.chrome').getBoundingClientRect();"
                             "return document.activeElement === field && box.top >= chrome.bottom"
                             " && box.bottom <= innerHeight;"))
            << session->execute("const box = document.getElementById('settings-target')?.getBoundingClientRect();"
                                "return [document.activeElement?.outerHTML.slice(0, 80), box?.top, box?.bottom,"
                                " document.querySelector('header.chrome').getBoundingClientRect().bottom, innerHeight];");
        save_screenshot("finder-no-destination-settings" + look);
    });
}

// The install happens once, ahead of the looks. The passes only read it and cancel the removal, so
// the server is still installed for the next one.
TEST_F(BrowsePaths, AnInstalledServerShowsItsWholePathAndItsRemovalSaysWhatStays)
{
    start_signed_in();
    // A server installed into Gemini CLI through the destination dialog, which
    // asks while no destination is saved.
    const std::string card = "article[data-card-id=\"mcp:com.dotprompts/dotprompts\"]";
    ASSERT_TRUE(type_into("input[type=search]", ".prompts"));
    ASSERT_TRUE(install_through_destination_dialog(card, "gemini")) << main_text();

    in_every_look([&](const std::string& look) {
        ASSERT_TRUE(dock("library"));
        ASSERT_TRUE(type_into("input[type=search]", ".prompts"));
        // `card` contains double quotes, so the selector is wrapped in single quotes inside the
        // script.
        ASSERT_TRUE(act_until("document.querySelector('" + card + " .card-name')?.click();",
            "return !!document.querySelector('.install-panel-row[data-state=installed]');"))
            << main_text();
        // The row that reads "Installed" keeps the last two parts of its path whole.
        const std::string tail
            = "document.querySelector('.install-panel-row[data-state=installed] .ui-path-tail')";
        EXPECT_EQ(session->execute("return " + tail + "?.textContent;"), "/.gemini/settings.json");
        // Text cut off on screen is still complete in textContent, so the widths are compared too:
        // scrollWidth exceeds clientWidth when the content overflows. `!!t` makes a missing row
        // give false rather than an error.
        EXPECT_EQ(
            session->execute("const t = " + tail + "; return !!t && t.scrollWidth <= t.clientWidth;"), true)
            << session->execute("const t = " + tail + "; return [t?.scrollWidth, t?.clientWidth];");
        save_screenshot("item-sheet-installed-path" + look);

        ASSERT_TRUE(open_account_menu_item(pick({ "Settings", "Ayarlar" })));
        ASSERT_TRUE(open_tray_item(pick({ "Installed tools", "Kurulu araçlar" })));
        // Matched as part of the aria-label, in which the Turkish verb comes last. The space after
        // "Remove" keeps a label such as "Removed" from matching.
        const std::string label = shown_language == "tr" ? "ajanından kaldır" : "Remove ";
        const std::string remove = "[...document.querySelectorAll('#settings-installed button')].find(b => "
                                   "(b.getAttribute('aria-label') ?? '').includes('"
            + label + "'))";
        ASSERT_TRUE(act_until(remove + "?.click();", "return !!document.querySelector('dialog[open]');"))
            << main_text();
        auto dialog = text_of("dialog[open]");
        EXPECT_NE(
            dialog.find(pick({ "the rest of the agent’s files, with any change made since, stays as it is.",
                "ajan dosyalarının geri kalanı, sonradan yapılan değişikliklerle birlikte olduğu gibi "
                "kalır." })),
            std::string::npos)
            << dialog;
        // An empty text would pass this check by itself; the sentence required above rules that
        // out.
        EXPECT_EQ(dialog.find("backup"), std::string::npos) << dialog;
        save_screenshot("remove-dialog" + look);
        // Cancelling keeps the server installed, and waiting for the dialog to go leaves the
        // window free for the next look.
        ASSERT_TRUE(click_text_until("dialog[open] button", pick({ "Cancel", "Vazgeç" }),
            "return !document.querySelector('dialog[open]');"));
    });
}

} // namespace
} // namespace quv::testing
