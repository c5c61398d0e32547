// A click on a dock tab right after a view change takes, on a machine whose
// every core is busy and with a failed install's notice in the header: a
// view change's transition covers the page while it runs, and the engine
// hits the document's root for a press on it, so a click there would do
// nothing unless the page sends it on. One tab is clicked, and another the
// moment the first is the current one, round after round with the real
// pointer; every click must take. Only whether each click took is checked,
// never how long it took.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/busy_cores.h"
#include "e2e/page_in_window.h"
#include "e2e/stalled_install.h"

namespace quv::testing {
namespace {

constexpr int rounds = 40;
// A click takes within a view transition's longest run, which the page ends
// after 1.5 s, however late a page starved of time then shows it; one not
// taken by far later was lost (a lost press never comes back).
constexpr int tries_for_a_click = 200;
// The last view change's transition ends within its longest run, however
// late a page starved of time gets to end it.
constexpr int tries_for_rest = 600;

// Each round's first tab and the tab clicked right after it: each way along
// the dock, and never the tab current before (Browse, the library, at first).
const std::vector<std::pair<const char*, const char*>> pairs {
    { "explore", "library" },
    { "benchmark", "community" },
    { "library", "explore" },
    { "community", "benchmark" },
};

std::string tab(const std::string& id) { return "header.chrome .dock-tab[data-dock-tab=\"" + id + "\"]"; }

std::string is_current(const std::string& id)
{
    return "document.querySelector('" + tab(id) + "')?.getAttribute('aria-current') === 'page'";
}

// Whether a view transition runs: its pictures animate.
constexpr const char* transition_runs = "document.getAnimations().some(a => "
                                        "String(a.effect?.pseudoElement ?? '').startsWith('::view-transition'))";

class TabClicksOnBusyMachine : public StalledInstallFixture {
protected:
    void before_driver_starts() override { serve_stalled_install(); }
    // View changes run their transitions, as they do for a user.
    bool full_motion() const override { return true; }

    // Counts the clicks the dock's tabs get, and the presses that met a
    // view transition: those the document got while one ran, and the copies
    // the page sends on in place of the engine's own once it ended one (the
    // engine's are trusted, a copy is not). The page's window hears a press
    // before its document does.
    void count_tab_clicks_and_presses_that_meet_a_transition()
    {
        session->execute(std::string("window.__quvTabClicks = 0; window.__quvMet = 0;"
                                     " if (!window.__quvTabWatch) { window.__quvTabWatch = true;"
                                     "  document.addEventListener('click', e => {"
                                     "    if (e.target.closest?.('.dock-tab')) window.__quvTabClicks++; }, true);"
                                     "  document.addEventListener('pointerdown', e => { if (!e.isTrusted || ")
            + transition_runs + ") window.__quvMet++; }, true); }");
    }

    // Waits until the tab is the current one, however the page shows it;
    // false when it is not within a view change's longest run and more.
    bool becomes_current(const std::string& id)
    {
        return session->execute_async("const done = arguments[arguments.length - 1];"
                                      " const end = performance.now() + "
                   + std::to_string(tries_for_a_click * 100)
                   + ";"
                     " const check = () => "
                   + is_current(id)
                   + " ? done(true) : performance.now() > end ? done(false) : setTimeout(check, 5);"
                     " check();")
            == true;
    }
};

TEST_F(TabClicksOnBusyMachine, a_click_right_after_a_view_change_takes)
{
    start_signed_in();
    ASSERT_TRUE(start_stalled_install()) << main_text();
    let_held_downloads_go();
    ASSERT_TRUE(wait_for("return !!document.querySelector('.status-island[data-kind=error]');", 300))
        << text_of("header.chrome");
    const auto origin = viewport_origin_in_window(*session, window_title);
    ASSERT_TRUE(origin.has_value()) << "the page did not see the pointer where the window put it";
    count_tab_clicks_and_presses_that_meet_a_transition();
    // Found once, so that each click goes the moment it is due.
    std::map<std::string, WindowPoint> centres;
    for (const char* id : { "library", "explore", "benchmark", "community" }) {
        const auto centre = element_centre_in_window(*session, tab(id), *origin);
        ASSERT_TRUE(centre.has_value()) << id << " is not in the window";
        centres[id] = *centre;
    }

    BusyCores busy;
    std::vector<std::string> lost;
    int clicks = 0;
    for (int round = 1; round <= rounds; ++round) {
        const auto& [first, second] = pairs[(round - 1) % pairs.size()];
        const std::string where = "round " + std::to_string(round) + ", " + first + " then " + second;
        // The first click comes at rest, once the last view change is over.
        ASSERT_TRUE(wait_for(std::string("return !") + transition_runs + ";", tries_for_rest))
            << where << "; the transition's animations: "
            << session->execute("return document.getAnimations().map(a => [String(a.effect?.pseudoElement),"
                                " a.playState, a.pending, a.currentTime, a.effect?.getComputedTiming?.().duration]);");
        for (const char* id : { first, second }) {
            ASSERT_TRUE(click_at(window_title, centres[id])) << where;
            ++clicks;
            if (!becomes_current(id)) {
                lost.push_back(where + ": the click on " + id);
                break;
            }
        }
    }
    const auto met = session->execute("return window.__quvMet;");
    EXPECT_EQ(lost, std::vector<std::string> {}) << lost.size() << " of " << rounds << " rounds lost a click; "
                                                 << met << " presses met a view transition";
    // Each click the tabs took came once: the root's was not sent on besides.
    EXPECT_EQ(session->execute("return window.__quvTabClicks;"), clicks - static_cast<int>(lost.size()));
    // Clicks that never met a transition would prove nothing here.
    EXPECT_TRUE(met.is_number() && met.get<int>() > 0) << "no click came while a view changed: " << met;
    EXPECT_EQ(session->execute("return !!document.querySelector('.status-island[data-kind=error]');"), true)
        << text_of("header.chrome");
}

} // namespace
} // namespace quv::testing
