#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "e2e/page_in_window.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;

// A server whose page on the site is busy, so that its install fails; its
// name is long, as many are, so that the notice asks for all its room.
constexpr const char* slug = "tide_gauge_readings_server";
const std::string card = "article[data-card-id=\"quv-live:" + std::string(slug) + "\"]";
const Label browse_label { "Browse", "Göz at" };
// The areas whose chip sits in the dock beside its tabs, the longest names
// among them; none stands for the dock's tabs alone.
const std::optional<Label> areas[] = {
    std::nullopt,
    Label { "Settings", "Ayarlar" },
    Label { "Developer portal", "Geliştirici portalı" },
    Label { "Help & support", "Yardım ve destek" },
};

// Where the dock's tabs are not what the page shows at their place: for each
// tab, the points along its middle (near its ends and at its centre) where
// something else is on top of it, or where it lies outside the window.
constexpr const char* covered_tabs
    = "return [...document.querySelectorAll('header.chrome .dock-tab')].flatMap(tab => {"
      "  const box = tab.getBoundingClientRect(), y = box.top + box.height / 2;"
      "  return [box.left + 4, box.left + box.width / 2, box.right - 4].flatMap(x => {"
      "    const hit = x >= 0 && x < innerWidth ? document.elementFromPoint(x, y) : null;"
      "    return hit && tab.contains(hit) ? [] : [{ tab: tab.dataset.dockTab, x: Math.round(x),"
      "      on: hit ? hit.getAttribute('class') || hit.tagName : 'outside the window' }];"
      "  });"
      "});";

// Whether the notice's title shows the failed tool's name, measured on the
// page as laid out: the box of the name's first eight characters lies whole
// inside the title's and the island's boxes, clear of the ellipsis that ends a
// title cut short, and is what shows at its place; with the boxes, for the
// failure's message.
const std::string name_start = std::string(slug).substr(0, 8);
const std::string name_shown
    = "const title = document.querySelector('.status-island .island-title');"
      " const walker = title && document.createTreeWalker(title, NodeFilter.SHOW_TEXT);"
      " let node = null; while (!node && walker?.nextNode()) if (walker.currentNode.data.includes('"
    + name_start
    + "')) node = walker.currentNode;"
      " if (!node) return { whole: false, title: title?.outerHTML ?? null };"
      " const range = document.createRange(), start = node.data.indexOf('"
    + name_start + "'); range.setStart(node, start); range.setEnd(node, start + "
    + std::to_string(name_start.size())
    + ");"
      " const name = range.getBoundingClientRect(), clip = title.getBoundingClientRect(),"
      "   island = title.closest('.status-island').getBoundingClientRect(), ellipsis = 12;"
      " const hit = document.elementFromPoint(name.left + name.width / 2, name.top + name.height / 2);"
      " return { whole: name.width > 0 && name.left >= Math.max(clip.left, island.left) - 0.5"
      "     && name.right <= Math.min(clip.right, island.right) - ellipsis && !!hit && title.contains(hit),"
      "   name: [name.left, name.right].map(Math.round), title: [clip.left, clip.right].map(Math.round) };";

// A failed install's notice in the header leaves the dock's tabs in view and
// reachable at the window's narrowest usual widths, in either language and
// beside an open area's chip: the notice gives way, its title cut short and
// whole in its tooltip and behind its Details, and the tabs do not. Cut short,
// the title still names the tool that failed.
class FailedInstallNotice : public DesktopFixture {
protected:
    void before_driver_starts() override
    {
        add_claude_code();
        serve_site();
    }

    void install_site_routes() override
    {
        site->serve_catalog([](const httplib::Request&) {
            nlohmann::json item { { "slug", slug }, { "type", "mcp" }, { "title", slug } };
            return nlohmann::json { { "page", 1 }, { "more", false }, { "total", 1 }, { "items", { item } } };
        });
        site->server().serve("/k/" + std::string(slug), 503, "<p>Busy.</p>", "text/html");
    }

    void tabs_stay_in_view_beside_the_notice(const std::string& language);
};

void FailedInstallNotice::tabs_stay_in_view_beside_the_notice(const std::string& language)
{
    start_signed_in();
    shown_language = language;
    ASSERT_TRUE(show_page_in("light", language));
    ASSERT_TRUE(type_into("input[type=search]", "gauge")) << main_text();
    ASSERT_TRUE(wait_for("return !!document.querySelector('" + card + "');", 300)) << main_text();
    ASSERT_TRUE(install_through_destination_dialog(card, "claude", "failed")) << main_text();
    ASSERT_TRUE(wait_for("return !!document.querySelector('.status-island[data-kind=error]');", 150))
        << text_of("header.chrome");

    for (const int width : { 1203, 1180 }) {
        ASSERT_TRUE(resize_window(width, 760)) << width;
        // The dock's four tabs alone, then with an area's chip before them.
        for (const auto& area : areas) {
            const std::string where
                = std::to_string(width) + " px, " + language + (area ? ", " + pick(*area) + " open" : "");
            ASSERT_TRUE(area ? open_account_menu_item(pick(*area)) : open_tab(pick(browse_label))) << where;
            ASSERT_TRUE(
                wait_for("return (document.querySelector('header.chrome .dock-area')?.textContent ?? '') === "
                    + nlohmann::json(area ? pick(*area) : std::string()).dump() + ";"))
                << where;
            draw_frames();
            EXPECT_EQ(session->execute(covered_tabs), nlohmann::json::array())
                << where << ": " << text_of("header.chrome");
            // The notice says all it says: its title in full on its tooltip.
            const auto title
                = session->execute("const t = document.querySelector('.status-island .island-title');"
                                   " return t ? [t.textContent, t.title] : null;");
            ASSERT_TRUE(title.is_array()) << where;
            EXPECT_EQ(title[0], title[1]) << where;
            EXPECT_NE(title[0].get<std::string>().find(slug), std::string::npos) << where << ": " << title;
            // And it says what failed where it shows: the tool's name is in
            // sight, not cut away with the rest of the title.
            const auto name = session->execute(name_shown);
            EXPECT_EQ(name.value("whole", false), true)
                << where << ": " << name << " in " << text_of("header.chrome");
            std::string picture = "failed-install-notice-" + std::to_string(width) + "-" + language;
            if (area)
                picture += "-" + area->en.substr(0, area->en.find(' '));
            save_screenshot(picture);

            // The tabs take a click of the real pointer at their centre: the
            // last, furthest along the band, and then the first.
            const auto origin = viewport_origin_in_window(*session, window_title);
            ASSERT_TRUE(origin.has_value()) << where;
            for (const char* tab : { "community", "library" }) {
                const std::string css = "header.chrome .dock-tab[data-dock-tab=\"" + std::string(tab) + "\"]";
                const auto centre = element_centre_in_window(*session, css, *origin);
                ASSERT_TRUE(centre.has_value()) << where << ": " << tab;
                ASSERT_TRUE(click_at(window_title, *centre)) << where << ": " << tab;
                EXPECT_TRUE(wait_for(
                    "return document.querySelector('" + css + "')?.getAttribute('aria-current') === 'page';",
                    100))
                    << where << ": " << tab << " not chosen by a click at its centre";
            }
            // The notice stays until it is closed.
            EXPECT_EQ(
                session->execute("return !!document.querySelector('.status-island[data-kind=error]');"), true)
                << where;
        }
    }
}

TEST_F(FailedInstallNotice, leaves_the_dock_tabs_in_view_and_reachable_in_english)
{
    tabs_stay_in_view_beside_the_notice("en");
}

TEST_F(FailedInstallNotice, leaves_the_dock_tabs_in_view_and_reachable_in_turkish)
{
    tabs_stay_in_view_beside_the_notice("tr");
}

} // namespace
} // namespace quv::testing
