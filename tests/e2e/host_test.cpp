/*
 * Drives the application's real window and checks what its page shows and what the host answers.
 * Each test calls start_session before it touches session; anything the application must find at
 * startup, such as a settings file under home, is written before that. Page state is read by
 * running scripts through session->execute, while reply_of sends a named command and hands back
 * its answer as JSON with an ok flag. Effects that may come after the answer are polled with
 * wait_for. ASSERT guards the values that later lines index or dereference, and EXPECT lets a test
 * go on to report more.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "support/test_paths.h"
#include "util/time/rfc3339.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;

using HostTest = DesktopFixture;

TEST_F(HostTest, ServesThePageAndAnswersCommandsThroughTheBridge)
{
    start_session();
    // rfind with position 0 can match only at the very start, so 0 means the URL has this prefix
    // and npos means it does not.
    EXPECT_EQ(session->current_url().rfind("app://localhost/", 0), 0u) << session->current_url();
    // The style sheet and the classic theme script are only accepted with
    // their exact media types.
    EXPECT_EQ(session->execute("return document.styleSheets[0].cssRules.length > 0;"), true);
    auto theme = session->execute("return document.documentElement.dataset.theme;");
    EXPECT_TRUE(theme == "light" || theme == "dark") << theme;

    EXPECT_EQ(reply_of("smoke_enabled", "{}"), (nlohmann::json { { "ok", true }, { "value", false } }));
    // The whole object is compared, so a refusal must carry ok and error and nothing else; an
    // added field would fail here as well.
    EXPECT_EQ(reply_of("no_such_command", "{}"),
        (nlohmann::json { { "ok", false }, { "error", "Command no_such_command not found" } }));
    // Refused because the mode is off, as the false from smoke_enabled above shows. The error text
    // is Turkish even though the page has not been switched from its first language.
    EXPECT_EQ(reply_of("smoke_complete", "{\"report\": 1}"),
        (nlohmann::json { { "ok", false }, { "error", "Tanılama modu kapalı." } }));

    auto overview = reply_of("overview", "{}");
    // Without an ok answer there may be no value to read, and get<int>() on a null throws instead
    // of showing the reply.
    ASSERT_EQ(overview["ok"], true) << overview;
    EXPECT_GT(overview["value"]["total"].get<int>(), 1000);
    auto page = reply_of("query_catalog", "{\"query\": {\"kind\": \"mcp\", \"pageSize\": 5}}");
    ASSERT_EQ(page["ok"], true) << page;
    EXPECT_EQ(page["value"]["items"].size(), 5u);

    // The policy keeps foreign documents out of the window.
    session->execute("location.href = 'https://example.invalid/';");
    // A blocked navigation leaves nothing to wait for. The pause gives a wrongly allowed one time
    // to change the URL; checked at once, the old address could still pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(session->current_url().rfind("app://localhost/", 0), 0u);

    save_screenshot("main-window");
}

TEST_F(HostTest, TheSignInCardShowsAndSwitchesToTurkish)
{
    start_session();
    // dump() puts the text in quotes and escapes it, which makes it a valid string literal inside
    // the script.
    auto shows = [&](const std::string& text) {
        return wait_for("return document.body.innerText.includes(" + nlohmann::json(text).dump() + ");", 150);
    };
    // Seeing the English text first proves that the page has rendered and that the switch below
    // starts from English. In that step a second click would turn the page back, hence the
    // language test before it, and ?. tolerates a button that is not there yet.
    ASSERT_TRUE(shows("Welcome back"));
    // The button switches to the other language: it is pressed only while the page is in English.
    ASSERT_TRUE(act_until("if (document.documentElement.lang === 'en') "
                          "document.querySelector('button.language-button')?.click();",
        "return document.documentElement.lang === 'tr';", 300, 5));
    EXPECT_TRUE(shows("Tekrar hoş geldin"));

    // The language switch cross-fades; let it settle before the picture.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    save_screenshot("sign-in-turkish");
}

TEST_F(HostTest, TheMaximizeToggleFillsTheWorkAreaAndRestores)
{
    start_session();
    auto size = [&] {
        return session->execute(
            "return [window.outerWidth, window.outerHeight, screen.availWidth, screen.availHeight];");
    };
    auto before = size();
    // The window must start narrower than the work area, or the maximize check below could pass
    // without any change. Indexes 0 and 1 are the window's width and height, 2 and 3 those of the
    // work area.
    EXPECT_LT(before[0].get<int>(), before[2].get<int>()) << before;
    EXPECT_EQ(
        reply_of("window_toggle_maximize", "{}"), (nlohmann::json { { "ok", true }, { "value", nullptr } }));
    EXPECT_TRUE(wait_for(
        "return window.outerWidth === screen.availWidth && window.outerHeight === screen.availHeight;", 150))
        << size();
    reply_of("window_toggle_maximize", "{}");
    // Only the width is compared with the one before. For a window 1100 wide the script reads
    // "return window.outerWidth === 1100;".
    EXPECT_TRUE(wait_for("return window.outerWidth === " + before[0].dump() + ";", 150)) << size();
}

using HostOnSmallScreen = DesktopFixture;

// Runs on a 1280x720 screen: neither the opening size nor the minimum may
// hold the window larger than the screen.
TEST_F(HostOnSmallScreen, TheWindowFitsTheScreen)
{
    start_session();
    auto size = session->execute("return [screen.width, screen.height, window.outerWidth, window.outerHeight];");
    // The limits below mean something only on this screen size, so any other ends the test here.
    // The suite has its own name, though it shares the fixture with HostTest, which lets a test
    // filter run it separately.
    ASSERT_EQ(size[0], 1280) << size;
    ASSERT_EQ(size[1], 720) << size;
    EXPECT_LE(size[2].get<int>(), 1280) << size;
    // A minimum of the full screen height would have held the window there.
    EXPECT_LT(size[3].get<int>(), 720) << size;
    EXPECT_TRUE(wait_for("return document.body.innerText.includes('Welcome back');", 150));
    save_screenshot("sign-in-small-screen");
}

TEST_F(HostTest, InstallProgressReachesThePageBeforeTheAnswer)
{
    // Claude counts as present once its folder exists; its settings file
    // keeps what the user had.
    fs::create_directories(home / ".claude");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // application starts.
    std::ofstream(home / ".claude.json") << "{\n  \"theme\": \"dark\"\n}\n";
    start_session();
    ASSERT_EQ(reply_of("overview", "{}")["ok"], true);
    // Records every event, and what had arrived when the answer resolved.
    auto result = session->execute_async(
        "const done = arguments[arguments.length - 1];"
        "const seen = [];"
        "window.addEventListener('quv:host-event', e => seen.push(e.detail.event + ':' + "
        "e.detail.payload.stage));"
        "window.webkit.messageHandlers.quv.postMessage({name: 'install_item',"
        "  args: {id: 'mcp:com.dotprompts/dotprompts', agentId: 'claude'}})"
        ".then(r => done(JSON.stringify({reply: r, seen: seen.slice()})), e => done('rejected: ' + e));");
    ASSERT_TRUE(result.is_string()) << result;
    // A rejected promise also arrives as a string, but "rejected: ..." is not JSON. With
    // exceptions off it parses to a discarded value, which holds no reply to mistake for success.
    auto outcome = nlohmann::json::parse(result.get<std::string>(), nullptr, false);
    ASSERT_EQ(outcome["reply"]["ok"], true) << outcome;
    EXPECT_EQ(outcome["reply"]["value"]["itemId"], "mcp:com.dotprompts/dotprompts");
    // seen was copied when the answer resolved, so an event arriving later is not in it. front()
    // and back() need at least one entry.
    ASSERT_FALSE(outcome["seen"].empty()) << outcome;
    EXPECT_EQ(outcome["seen"].front(), "install-progress:prepare") << outcome;
    EXPECT_EQ(outcome["seen"].back(), "install-progress:done") << outcome;
    std::ifstream config(home / ".claude.json");
    std::string text((std::istreambuf_iterator<char>(config)), std::istreambuf_iterator<char>());
    // The new server address and the old theme must both be there: the install has to merge into
    // the file, not replace it. The search is for exact text, including the space after the colon.
    EXPECT_NE(text.find("https://dotprompts.com/mcp"), std::string::npos) << text;
    EXPECT_NE(text.find("\"theme\": \"dark\""), std::string::npos) << text;
}

TEST_F(HostTest, PageStorageSurvivesARestart)
{
    start_session();
    session->execute("localStorage.setItem('quv-e2e', 'kept');");
    // The first session ends before the second starts, so the value can only come from storage
    // that outlives it. localStorage belongs to an origin, so both runs must serve the page from
    // the same one.
    session.reset();
    start_session();
    EXPECT_EQ(session->execute("return localStorage.getItem('quv-e2e');"), "kept");
}

// The page's clock starts where the test set it and runs on, also across a
// reload; a date given its time keeps it, and `Date` stays the page's date.
TEST_F(HostTest, ThePageReadsTheClockTheTestSet)
{
    start_session();
    // default_clock must be valid RFC 3339, as the parsed result is dereferenced unchecked.
    const auto start = util::time::unix_millis(*util::time::parse_rfc3339(default_clock));
    const std::string read
        = "const made = new Date();"
          " class Later extends Date {}; const later = new Later(0);"
          " return {now: Date.now(), made: made.getTime(), called: Date.parse(Date()),"
          " day: made.toISOString().slice(0, 10),"
          " given: [new Date(981158400000).toISOString(), new Date('2001-02-03T00:00:00Z').getTime(),"
          "   new Date(2001, 1, 3).getDate(), Date.UTC(2001, 1, 3), Date.parse('2001-02-03T00:00:00Z')],"
          " isDate: made instanceof Date && made.constructor === Date && Date.name === 'Date'"
          "   && Object.prototype.toString.call(made) === '[object Date]',"
          " subclass: later instanceof Later && later instanceof Date && later.getTime() === 0};";
    auto first = session->execute(read);
    // Tied to default_clock: moving that to another UTC day means changing this date too.
    EXPECT_EQ(first["day"], "2026-12-09") << first;
    for (const char* now : { "now", "made", "called" }) {
        // Date() called without new returns text in whole seconds, so "called" can lie just under
        // the start: a start at 10.5 s read at 10.6 s parses back as 10.0 s. The 1000 ms allow for
        // that.
        EXPECT_GE(first[now].get<std::int64_t>(), start - 1000) << now << " " << first;
        EXPECT_LT(first[now].get<std::int64_t>(), start + 24 * 3600 * 1000) << now << " " << first;
    }
    // 981158400000 is 2001-02-03T00:00:00Z in milliseconds. Months count from 0, so 1 is February,
    // and getDate() gives 3 in any time zone because that date was built in local time.
    EXPECT_EQ(first["given"],
        nlohmann::json::parse(
            R"(["2001-02-03T00:00:00.000Z", 981158400000, 3, 981158400000, 981158400000])"));
    EXPECT_EQ(first["isDate"], true);
    EXPECT_EQ(first["subclass"], true);

    const std::string later = "return Date.now() > " + first["now"].dump() + ";";
    EXPECT_TRUE(wait_for(later, 50)) << "the page's clock stands still";
    ASSERT_TRUE(reload_page());
    // Asked once, without waiting: a clock that had started over at the reload could catch up
    // during a wait and pass.
    EXPECT_EQ(session->execute(later), true) << "the page's clock went back at a reload";
}

TEST_F(HostTest, ASecondStartHandsOverToTheRunningInstance)
{
    start_session();
    ChildProcess second({ build_path(QUV_SKILLS_BINARY).string() }, home / "second.log");
    auto status = second.wait_for_exit(std::chrono::seconds(20));
    // An empty status means no exit was seen within the 20 seconds, and the next line dereferences
    // it.
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << second.standard_error() << driver->standard_error();
    EXPECT_EQ(second.standard_error(), "");
    // The first instance goes on serving its page.
    EXPECT_EQ(reply_of("smoke_enabled", "{}"), (nlohmann::json { { "ok", true }, { "value", false } }));
}

} // namespace
} // namespace quv::testing
