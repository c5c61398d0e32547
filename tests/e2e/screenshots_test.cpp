/*
 * Walks a signed-in window through a list of views and saves pictures of each one that opens, for
 * two themes, two languages and two window sizes. The test dresses the page, then runs the entries
 * of views() in turn; each drives the page until its own sign of being open appears, and take()
 * resizes, waits, checks the dock and saves. Order matters: many entries act on the page the one
 * before left, while others reload it first. The theme and language members are shared by the
 * whole walk: they decide label texts, reloads and file names.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/desktop_fixture.h"
#include "e2e/labels.h"
#include "fakes/site/fake_site_communities.h"
#include "fakes/site/fake_site_market.h"
#include "fakes/site/fake_site_people.h"
#include "fakes/site/fake_site_publishing.h"
#include "fakes/site/fake_site_support.h"
#include "fakes/site/fake_site_topics.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;

// One view the walk opens, by a name that heads its picture files.
struct View {
    std::string name;
    // Returns whether the view came up. It may count on the state the previous view left, so
    // entries can't be reordered or run alone without checking what they start from.
    std::function<bool()> open;
};

// Pictures of every view of the signed-in window, in both themes, both
// languages, at the usual size and at the smallest the window allows, kept
// among the test artifacts so that a change of finish can be looked at.
// Theme and language are changed as the page keeps them, with a reload, so
// that one run of the application draws them all.
class Screenshots : public DesktopFixture {
protected:
    void before_driver_starts() override
    {
        serve_site();
        // An agent in the home, so that the destination dialog has one to offer.
        add_claude_code();
    }

    void install_site_routes() override
    {
        // Each fake is built on the site, so the site has to exist by the time this runs.
        people.emplace(*site);
        // The person that account-people-person opens. Connecting is allowed because that view
        // counts as open only once a Connect button shows.
        people->add_person({ { "id", "u-bea-kaya" }, { "name", "Bea Kaya" }, { "handle", "bea" },
            { "can", { { "connect", true }, { "message", true } } }, { "connections", 0 } });
        support.emplace(*site);
        market.emplace(*site);
        // Gives dialog-notifications a row to show; it waits for an .inbox-row.
        market->add_notification({ { "id", 1 }, { "kind", "destek" }, { "text", "QUV ekibi #D-1 kaydını yanıtladı." },
            { "link", "/c/destek" }, { "at", "2026-12-13T12:00:00Z" } });
        publishing.emplace(*site);
        communities.emplace(*site);
        topics.emplace(*site);
        // The community whose card community-page opens and whose details community-manage then
        // shows.
        communities->add({ { "id", "c1" }, { "slug", "rust" }, { "name", "Rust people" }, { "about", "Crabs" },
            { "rules", "Be kind." }, { "visibility", "acik" }, { "owner", { { "id", "u1" }, { "name", "Ada" } } },
            { "members",
                { { "u1", { { "state", "uye" }, { "role", "sahip" }, { "name", "Ada" } } },
                    { "bora", { { "state", "uye" }, { "role", "uye" }, { "name", "Bora" }, { "handle", "bora" } } } } } });
    }

    void TearDown() override
    {
        // The base goes first, so the fakes are still alive while it tears down; they are dropped
        // only afterwards.
        DesktopFixture::TearDown();
        people.reset();
        support.reset();
        market.reset();
        publishing.reset();
        topics.reset();
        communities.reset();
    }

    // Reads the language at the time of the call, so a view built earlier still follows a later
    // change. Labels are often temporaries here: use the result within the same expression or copy
    // it, as a reference into the label would not outlive it.
    const std::string& pick(const Label& label) const { return in_language(label, language); }

    // Turns the page to the theme and language, as its own settings keep them.
    bool dress(const std::string& theme, const std::string& lang)
    {
        // Set before the reload so that later label lookups match the page. Only the language is
        // stored here; the caller sets the theme member itself. When dress_again() passes the
        // member in, this assigns it to itself and changes nothing.
        language = lang;
        return show_page_in(theme, lang);
    }

    // Waits a short while for the view's loading to end: a picture of a
    // spinner is still worth keeping, so this never fails the walk.
    void settle()
    {
        // Busy marks and skeletons count only inside main, a loading screen anywhere. The result
        // is dropped on purpose.
        wait_for("return !document.querySelector('main [aria-busy=\"true\"], main .ui-skeleton, .loading-screen');",
            30);
    }

    // Dock tabs by their id: a tab's text also holds its unread mark.
    bool tab(const std::string& id)
    {
        // The click may be tried before the tab exists, hence the ?. on the lookup. Success is
        // read from aria-current and not from the click, so a click that had no effect does not
        // pass.
        return act_until("document.querySelector('.dock-tab[data-dock-tab=\"" + id + "\"]')?.click();",
            "return document.querySelector('.dock-tab[data-dock-tab=\"" + id
                + "\"]')?.getAttribute('aria-current') === 'page';",
            300, 5);
    }
    // A view of the tray, through its More menu when the tray has no room for it.
    bool tray(const Label& label)
    {
        // Dumping as JSON gives a quoted and escaped script literal, so the text can be joined
        // into the script as it is: Today becomes "Today" with its quotes.
        const std::string text = nlohmann::json(pick(label)).dump();
        // Each try takes one step: click the item if the tray shows it, else click it in an open
        // menu, else open More so that the next try finds it in the menu. Texts are compared by
        // their start, so anything after the label does not matter. The view counts as open only
        // when the tray itself shows the item as current, even if it was chosen from the menu.
        return act_until("const shown = [...document.querySelectorAll('.tray button.tray-item')]"
                         ".find(e => e.textContent.trim().startsWith("
                + text
                + ")); if (shown) { shown.click(); return; }"
                  " const item = [...document.querySelectorAll('[role^=menuitem]')]"
                  ".find(e => e.textContent.trim().startsWith("
                + text + ")); if (item) item.click(); else document.querySelector('.tray-more')?.click();",
            "return [...document.querySelectorAll('.tray button.tray-item[aria-current=true]')]"
            ".some(e => e.textContent.trim().startsWith("
                + text + "));",
            300, 5);
    }
    bool menu(const Label& label) { return open_account_menu_item(pick(label)); }
    bool scroll_to(const std::string& id)
    {
        // Returns false until the element exists, so the wait covers a section that is still being
        // drawn.
        return wait_for("const e = document.getElementById('" + id
                + "'); if (!e) return false; e.scrollIntoView({block: 'start'}); return true;",
            100);
    }
    // The selector is placed between single quotes in the script, so it must not contain any
    // itself.
    bool shows(const std::string& css) { return wait_for("return !!document.querySelector('" + css + "');", 100); }

    // The views of the workspace and the account areas, each opened from the one before.
    std::vector<View> views()
    {
        // Captures by value because the returned functions run after views() has returned and its
        // locals are gone.
        auto in_tab = [this](std::string tab_id, Label tray_label) {
            // The tab comes first, since the tray item is looked for in the tray of the tab just
            // opened.
            return [this, tab_id, tray_label] { return tab(tab_id) && tray(tray_label); };
        };
        // These are dock ids, not the texts or picture names: pictures headed "browse" come from
        // the tab "library", those headed "collections" from "explore".
        const std::string browse = "library", collections = "explore", benchmark = "benchmark",
                          community = "community";
        return {
            { "browse-today", in_tab(browse, { "Today", "Bugün" }) },
            { "browse-top-charts", in_tab(browse, { "Top charts", "Listeler" }) },
            { "browse-favorites", in_tab(browse, { "Favorites", "Favoriler" }) },
            { "collections-staff-picks", in_tab(collections, { "Staff picks", "Editörün seçtikleri" }) },
            { "collections-bundles", in_tab(collections, { "Bundles", "Paketler" }) },
            { "collections-plans", in_tab(collections, { "Plans", "Planlar" }) },
            { "benchmark-leaderboard", in_tab(benchmark, { "Leaderboard", "Sıralama" }) },
            { "benchmark-trends", in_tab(benchmark, { "Trends", "Eğilimler" }) },
            { "benchmark-field-reports", in_tab(benchmark, { "Field reports", "Saha raporları" }) },
            { "community-discussions", in_tab(community, { "Discussions", "Tartışmalar" }) },
            { "community-communities", in_tab(community, { "Communities", "Topluluklar" }) },
            { "community-page",
                [this] {
                    // Starts from the list of communities that the entry before opened, and clicks
                    // the first card.
                    return act_until("document.querySelector('.community-card-open')?.click();",
                        "return !!document.querySelector('.community-page h2');");
                } },
            { "community-manage",
                [this] {
                    return select_option("[role=tab]", pick({ "Manage", "Yönet" }))
                        && shows(".manage-panel form.manage-details");
                } },
            { "community-mine", in_tab(community, { "My communities", "Topluluklarım" }) },
            { "community-skill-comments", in_tab(community, { "Skill comments", "Skill yorumları" }) },
            { "community-people", in_tab(community, { "People", "Kişiler" }) },
            { "community-messages", in_tab(community, { "Messages", "Mesajlar" }) },
            { "account-dashboard", [this] { return menu({ "Dashboard", "Panel" }); } },
            { "account-profile", [this] { return menu({ "Your profile", "Profilin" }); } },
            { "account-profile-editor",
                [this] {
                    // The label goes between single quotes unescaped, so neither translation may
                    // hold an apostrophe. The comparison with true turns a missing main into
                    // false.
                    return click_text_until("button", pick({ "Edit profile", "Profili düzenle" }),
                        "return document.querySelector('main')?.innerText.includes('"
                            + pick({ "Save handle", "Kullanıcı adını kaydet" }) + "') === true;");
                } },
            { "account-people", [this] { return dress_again() && menu({ "People", "Kişiler" }); } },
            { "account-people-person",
                [this] {
                    return click_text_until(".people-row", "Bea Kaya",
                        "return " + element_with_text("button", pick({ "Connect", "Bağlan" })) + " !== undefined;",
                        false);
                } },
            { "account-messages", [this] { return menu({ "Messages", "Mesajlar" }); } },
            { "account-developer-portal", [this] { return menu({ "Developer portal", "Geliştirici portalı" }); } },
            { "account-help-support", [this] { return menu({ "Help & support", "Yardım ve destek" }); } },
            { "account-help-new-request",
                [this] {
                    return click_text_until("button", pick({ "New request", "Yeni kayıt" }),
                        "return !!document.getElementById('support-message');");
                } },
            { "settings-general",
                [this] { return menu({ "Settings", "Ayarlar" }) && tray({ "General", "Genel" }); } },
            { "settings-agents", [this] { return tray({ "Agents", "Ajanlar" }); } },
            { "settings-reports", [this] { return tray({ "Reports", "Raporlar" }); } },
            { "settings-installed-tools", [this] { return tray({ "Installed tools", "Kurulu araçlar" }); } },
            { "settings-activity", [this] { return tray({ "Activity", "Etkinlik" }); } },
            { "settings-privacy", [this] { return scroll_to("settings-privacy"); } },
            // The dialogs of the main path, each over Browse freshly loaded.
            { "dialog-item-sheet",
                [this, browse] {
                    // Starts with a reload, which clears what earlier views left open. The item
                    // page that follows has no reload, since it is reached from this sheet.
                    return dress_again() && tab(browse)
                        && click_text_until(".browse-results article .card-name", "",
                            "return !!document.querySelector('.item-sheet-details');", false);
                } },
            { "item-page",
                [this] {
                    return click_text_until(
                        ".item-sheet-details", "", "return !!document.querySelector('.detail-page');", false);
                } },
            { "dialog-destination",
                [this, browse] {
                    // A server installs through the application, so its install asks where.
                    const std::string card = "article[data-card-id=\"mcp:com.dotprompts/dotprompts\"]";
                    // The search brings up the one card wanted. Its button may not be drawn yet
                    // when the click is first tried, so a missing button is passed over until the
                    // form shows.
                    return dress_again() && tab(browse) && type_into("input[type=search]", ".prompts")
                        && act_until("document.querySelector('" + card + " .ui-install-button')?.click();",
                            "return !!document.querySelector('#destination-form');");
                } },
            { "dialog-story-sheet",
                [this, browse] {
                    return dress_again() && tab(browse) && tray({ "Today", "Bugün" })
                        && click_text_until(".today-hero button", pick({ "Read story", "Hikâyeyi oku" }),
                            "return !!document.querySelector('.story-sheet-items li');");
                } },
            { "popover-publisher-facet",
                [this, browse] {
                    // The facet's attribute holds the translated label, so the selector changes
                    // with the language: Publisher in English, Yayıncı in Turkish.
                    const std::string facet
                        = "document.querySelector('.facet-button[data-facet=\"" + pick({ "Publisher", "Yayıncı" }) + "\"]')";
                    return dress_again() && tab(browse)
                        && act_until(facet + "?.click();", "return !!document.querySelector('.facet-list');", 300, 5);
                } },
            { "dialog-queue", [this] { return dress_again() && open_queue(); } },
            { "dialog-quick-search",
                [this] {
                    // Either a result row or the dialog's input counts, so the view does not
                    // depend on there being results.
                    return dress_again()
                        && act_until("document.querySelector('button.utility-search')?.click();",
                            "return !!document.querySelector('.quick-row-name, [role=dialog] input');");
                } },
            { "dialog-notifications",
                [this] {
                    // The bell is clicked only while it is not expanded, so a further try made
                    // while the rows are loading does not click an open inbox again.
                    return dress_again()
                        && act_until(
                            "const bell = document.querySelector('.utility-bell');"
                            " if (bell?.getAttribute('aria-expanded') !== 'true') bell?.click();",
                            "return !!document.querySelector('.inbox-row');");
                } },
        };
    }

    // Reloads the page, closing whatever dialog is open.
    bool dress_again() { return dress(theme, language); }

    // Whether every main tab of the dock is in view without scrolling it,
    // waiting a few frames for the layout of the new size; the tabs out of
    // view, with the widths, when not.
    std::string tabs_out_of_view()
    {
        const std::string dock = "const dock = document.querySelector('header.chrome .dock[data-face=tabs]');";
        // A page without this dock passes as well, with an empty result.
        if (wait_for(dock + " return !dock || dock.scrollWidth <= dock.clientWidth;", 30))
            return "";
        // The right edge has one pixel of slack for fractional widths. With a dock 600 px wide
        // from 0 and content of 640, a community tab ending at 640 gives "community (dock 600 of
        // 640 px)". If no single tab is out, the widths still make the text non-empty, so the
        // check in take() fails all the same.
        auto found = session->execute(dock
            + " const box = dock.getBoundingClientRect();"
              " const out = [...dock.querySelectorAll('.dock-tab')].filter(t => { const r = t.getBoundingClientRect();"
              " return r.left < box.left || r.right > box.right + 1; }).map(t => t.dataset.dockTab);"
              " return `${out.join(' ')} (dock ${dock.clientWidth} of ${dock.scrollWidth} px)`;");
        // A reply that is not a string is dumped, which gives non-empty text and so is reported
        // too.
        return found.is_string() ? found.get<std::string>() : found.dump();
    }

    // A failed ASSERT only leaves this function, so the caller has to look for a fatal failure
    // itself. After a full run the window is left at the smaller size.
    void take(const std::string& name)
    {
        for (const auto& [width, height] : { std::pair { 1500, 980 }, std::pair { 1180, 760 } }) {
            // For example screen-browse-today-light-en-1500x980. The size is part of the name so
            // that the second picture does not replace the first.
            const std::string picture = "screen-" + name + "-" + theme + "-" + language + "-"
                + std::to_string(width) + "x" + std::to_string(height);
            // The streamed details, including the script call, are evaluated only when the resize
            // fails.
            ASSERT_TRUE(resize_window(width, height))
                << picture << ": the page still reports "
                << session->execute("return [window.innerWidth, window.innerHeight];") << " "
                << session->stuck();
            // Waits again at each size, after the resize, so that loading it sets off can end
            // before the picture.
            settle();
            EXPECT_EQ(tabs_out_of_view(), "") << picture;
            auto size = save_screenshot(picture);
            ASSERT_TRUE(size.has_value()) << picture << " " << session->stuck();
            // A wrong picture size is reported without stopping, so the other size is still taken.
            EXPECT_EQ(size->width, width) << picture;
            EXPECT_EQ(size->height, height) << picture;
        }
    }

    std::string theme { "light" };
    std::string language { "en" };
    // Optional because the fakes need the site, which is not there when the fixture is
    // constructed; install_site_routes() fills them and TearDown() empties them.
    std::optional<fakes::FakeSitePeople> people;
    std::optional<fakes::FakeSiteSupport> support;
    std::optional<fakes::FakeSiteMarket> market;
    std::optional<fakes::FakeSitePublishing> publishing;
    std::optional<fakes::FakeSiteCommunities> communities;
    std::optional<fakes::FakeSiteTopics> topics;
};

// With 40 views, two sizes and four pairs of theme and language, a run in which every view opens
// saves 320 pictures.
TEST_F(Screenshots, every_view_in_both_themes_and_languages_at_the_usual_and_smallest_size)
{
    start_signed_in();
    ASSERT_TRUE(resize_window(1500, 980)) << session->stuck();
    for (const char* each_theme : { "light", "dark" })
        for (const char* each_language : { "en", "tr" }) {
            // Set before dress(), which does not store the theme: the views' own reloads and the
            // picture names read this member.
            theme = each_theme;
            ASSERT_TRUE(dress(theme, each_language));
            for (const auto& view : views()) {
                // A view that does not open is reported and the walk goes on,
                // so that one fault costs one picture rather than the rest.
                bool opened = view.open();
                EXPECT_TRUE(opened) << view.name << " (" << theme << ", " << language << ") did not open: "
                                    << main_text();
                // A view that did not open gets no picture, as the window would still show
                // something else under its name.
                if (opened)
                    take(view.name);
                // Ends the test when take() failed fatally, since its ASSERT returned only from
                // take().
                ASSERT_FALSE(HasFatalFailure()) << view.name << " (" << theme << ", " << language << ")";
                // take() ends at 1180x760, so the usual size is restored before the next view is
                // opened.
                ASSERT_TRUE(resize_window(1500, 980)) << session->stuck();
            }
        }
}

} // namespace
} // namespace quv::testing
