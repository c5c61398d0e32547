// Keys and clicks in a frame keep their order as in the top document: keys
// typed into a field of a frame, a click on a field outside it and keys
// typed at once each land where they were typed, and so do keys typed right
// after a click into the frame, in a frame that runs no script as well; a key
// after a click into a frame that the page has taken waits for nothing; a
// load that never commits leaves the page counting. The front end has no
// frames: the window tests' own pages (tests/e2e/pages) hold them, on the
// application's origin.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/busy_cores.h"
#include "e2e/input_log.h"
#include "e2e/page_input_fixture.h"

namespace quv::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* frame_page = "app://localhost/test-pages/frame-form.html";
// Its frame runs no script at all, ours included: a fence sent there is
// never reported.
constexpr const char* frame_without_scripts = "app://localhost/test-pages/frame-without-scripts.html";
constexpr const char* outside = "document.querySelector('#outside')";
constexpr const char* frame_document = "document.querySelector('#frame').contentDocument";
constexpr const char* inside = "document.querySelector('#frame').contentDocument.querySelector('#inside')";

const std::string forty = "abcdefghijklmnopqrstuvwxyzabcdefghijklmn";

class KeysInFramesOnBusyMachine : public PageInputFixture {
protected:
    void before_driver_starts() override
    {
        input_log.emplace(home / "input.log");
        input_log->point_application_here();
        const char* source = std::getenv("QUV_SOURCE_DIR");
        ASSERT_NE(source, nullptr) << "QUV_SOURCE_DIR is not set";
        setenv("QUV_TEST_PAGES", (std::filesystem::path(source) / "tests/e2e/pages").c_str(), 1);
    }

    void start_on_the_frame_page(const char* page = frame_page)
    {
        start_session();
        auto refused = session->navigate(page);
        ASSERT_TRUE(refused.is_null()) << refused;
        ASSERT_TRUE(wait_for(std::string("return !!") + frame_document + "?.querySelector('#inside');", 300))
            << session->current_url();
        ASSERT_NO_FATAL_FAILURE(find_viewport());
        // Both documents take each of the person's keys longer than the
        // pace they are typed at, so keys queue up before them.
        session->execute("const slow = (w) => w.addEventListener('keydown', e => { if (!e.isTrusted) return;"
                         " const end = performance.now() + 40; while (performance.now() < end); }, true);"
                         " slow(window); slow(document.querySelector('#frame').contentWindow);");
    }

    WindowPoint outside_field() { return centre_of("#outside"); }

    // The centre of the frame's field, in the window's coordinates.
    WindowPoint inside_field()
    {
        auto centre = session->execute("const f = document.querySelector('#frame');"
                                       " const r = f.getBoundingClientRect(); const i = "
            + std::string(inside)
            + ".getBoundingClientRect();"
              " return [r.left + f.clientLeft + i.left + i.width / 2, r.top + f.clientTop + i.top + i.height / 2];");
        EXPECT_TRUE(centre.is_array()) << centre;
        if (!centre.is_array())
            return {};
        return { origin->x + static_cast<int>(centre[0].get<double>()),
            origin->y + static_cast<int>(centre[1].get<double>()) };
    }

    void empty_both_fields()
    {
        session->execute(std::string(outside) + ".value = ''; " + inside + ".value = '';");
    }

    bool inside_has_focus()
    {
        return session->execute(std::string("return document.activeElement === document.querySelector('#frame')"
                                            " && ")
                   + frame_document + ".activeElement === " + inside + ";")
            == true;
    }

    // Plays the steps and waits until both documents hold `keys` characters.
    void play_and_wait(const std::vector<InputStep>& steps, std::size_t keys)
    {
        std::size_t mark = input_log->mark();
        ASSERT_TRUE(play_at_pace(window_title, steps, pace));
        ASSERT_TRUE(wait_for("return " + std::string(outside) + ".value.length + " + inside
                + ".value.length === " + std::to_string(keys) + ";",
            1200))
            << "outside: " << value("outside") << ", inside: " << value("inside") << "; "
            << input_log->describe(mark);
    }

    // Forty keys into the frame's field, a click on the field outside and
    // four keys at once; then four keys outside, a click into the frame and
    // forty keys. Each key lands where it was typed.
    void type_across_a_click_both_ways()
    {
        {
            SCOPED_TRACE("from the frame to the field outside");
            empty_both_fields();
            WindowPoint to = outside_field();
            ASSERT_TRUE(
                act_until([&] { click_at(window_title, inside_field()); }, [&] { return inside_has_focus(); }));
            ASSERT_NO_FATAL_FAILURE(
                play_and_wait(typing(forty) + std::vector<InputStep> { click_step(to) } + typing("WXYZ"), 44));
            EXPECT_EQ(value("inside"), forty);
            EXPECT_EQ(value("outside"), "WXYZ");
        }
        {
            SCOPED_TRACE("from the field outside into the frame");
            empty_both_fields();
            WindowPoint into = inside_field();
            click_into("#outside");
            ASSERT_NO_FATAL_FAILURE(
                play_and_wait(typing("WXYZ") + std::vector<InputStep> { click_step(into) } + typing(forty), 44));
            EXPECT_EQ(value("outside"), "WXYZ");
            EXPECT_EQ(value("inside"), forty);
        }
    }

    std::string value(const std::string& which)
    {
        auto text = session->execute("return " + std::string(which == "outside" ? outside : inside) + ".value;");
        return text.is_string() ? text.get<std::string>() : text.dump();
    }

    std::optional<InputLog> input_log;
};

TEST_F(KeysInFramesOnBusyMachine, keys_into_a_frame_a_click_and_keys_keep_their_places)
{
    ASSERT_NO_FATAL_FAILURE(start_on_the_frame_page());
    BusyCores busy;
    ASSERT_NO_FATAL_FAILURE(type_across_a_click_both_ways());
}

// The page took the click into the frame: the key typed next goes at once.
TEST_F(KeysInFramesOnBusyMachine, a_key_after_a_click_into_a_frame_is_not_held)
{
    ASSERT_NO_FATAL_FAILURE(start_on_the_frame_page());
    empty_both_fields();
    std::size_t mark = input_log->mark();
    ASSERT_TRUE(click_at(window_title, inside_field()));
    auto press = input_log->wait_for_event(mark, "button-press");
    ASSERT_TRUE(press) << input_log->describe(mark);
    ASSERT_TRUE(input_log->wait_for(*press + 1, InputLog::all_seen)) << input_log->describe(mark);
    ASSERT_TRUE(wait_for("return " + std::string(frame_document) + ".activeElement === " + inside + ";"));
    std::size_t key_mark = input_log->mark();
    ASSERT_TRUE(press_key(window_title, "q"));
    auto key = input_log->wait_for(key_mark, [](const nlohmann::json& line) { return InputLog::is_key(line, "q"); });
    ASSERT_TRUE(key) << input_log->describe(mark);
    EXPECT_EQ((*key)["held"], false) << input_log->describe(mark);
    EXPECT_EQ((*key)["counted"], true) << input_log->describe(mark);
    EXPECT_TRUE(wait_for("return " + std::string(inside) + ".value === 'q';")) << value("inside");
}

// A load that starts and never commits (bytes the view does not show) leaves
// the document where it was, and that document goes on telling what it
// takes: a key typed there is counted at once, with no hello it would have
// to say again.
TEST_F(KeysInFramesOnBusyMachine, a_load_that_never_commits_leaves_the_page_counting)
{
    ASSERT_NO_FATAL_FAILURE(start_on_the_frame_page());
    empty_both_fields();
    click_into("#outside");
    session->navigate("app://localhost/test-pages/not-a-page.bin");
    ASSERT_EQ(session->current_url(), frame_page);
    ASSERT_TRUE(wait_for("return document.activeElement === " + std::string(outside) + ";"));
    std::size_t mark = input_log->mark();
    ASSERT_TRUE(press_key(window_title, "q"));
    auto key = input_log->wait_for(mark, [](const nlohmann::json& line) { return InputLog::is_key(line, "q"); });
    ASSERT_TRUE(key) << input_log->describe(mark);
    EXPECT_EQ((*key)["counted"], true) << input_log->describe(mark);
    EXPECT_TRUE(wait_for("return " + std::string(outside) + ".value === 'q';")) << value("outside");
}

// A frame where no script runs, ours included, reports no fence: keys typed
// into it and the click after them wait until the page's answers prove it
// took them, however slowly it takes them (the page keeps itself busy here,
// so keys queue up before it). Keys typed into the frame, a click on the
// field outside and keys typed at once; then the other way round. Each key
// lands where it was typed, none is lost, and the window answers throughout.
TEST_F(KeysInFramesOnBusyMachine, keys_into_a_frame_that_runs_no_script_keep_their_place_before_a_click)
{
    ASSERT_NO_FATAL_FAILURE(start_on_the_frame_page(frame_without_scripts));
    session->execute("setInterval(() => { const end = performance.now() + 40; while (performance.now() < end); }, 0);");
    BusyCores busy;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE("try " + std::to_string(attempt));
        ASSERT_NO_FATAL_FAILURE(type_across_a_click_both_ways());
    }
}

} // namespace
} // namespace quv::testing
