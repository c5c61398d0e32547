/*
 * Sends pointer and keyboard input to the application's X window and reads the effect back through
 * the WebDriver session. The session has to be started and the viewport origin found before
 * anything is clicked, since element centres are turned into window points with that origin.
 * Playing steps resets counters kept in the page, sends the input, then waits until the page has
 * counted as many keys and presses as were sent.
 */
#include "e2e/page_input_fixture.h"

#include <nlohmann/json.hpp>

#include "e2e/page_in_window.h"

namespace quv::testing {
namespace {

// Each run starts the record afresh, while the flag keeps the listeners from being added twice,
// which would count every key double. Shift and Control are left out of the key count, and
// isTrusted leaves out events made by script.
constexpr const char* watch_page
    = "window.__quvSeen = { keys: 0, presses: 0, values: [], messages: [] };"
      "if (!window.__quvSeenWatch) {"
      "  window.__quvSeenWatch = true;"
      "  addEventListener('keydown', e => { if (e.isTrusted && e.key !== 'Shift' && e.key !== 'Control') "
      "window.__quvSeen.keys++; }, true);"
      "  addEventListener('pointerdown', e => { if (e.isTrusted) window.__quvSeen.presses++; }, true);"
      "  addEventListener('input', e => window.__quvSeen.values.push("
      "[e.target.getAttribute('autocomplete') || e.target.id, e.target.value]), true);"
      "  new MutationObserver(() => document.querySelectorAll('.ui-form-error').forEach("
      "m => window.__quvSeen.messages.push(m.textContent))).observe(document.body, "
      "{ subtree: true, childList: true, characterData: true });"
      "}";

} // namespace

std::string quoted(const std::string& text)
{
    // A JSON string also serves as a JavaScript literal, so a selector such as a[b="c"] keeps its
    // inner quotes, escaped.
    return nlohmann::json(text).dump();
}

std::string field_value(const std::string& css)
{
    return "document.querySelector(" + quoted(css) + ")?.value";
}

void PageInputFixture::start_on_the_sign_in_card()
{
    start_session();
    ASSERT_TRUE(wait_for("return !!document.querySelector(" + quoted(sign_in_password) + ");", 300))
        << session->execute("return document.body.innerText;");
    ASSERT_NO_FATAL_FAILURE(find_viewport());
}

void PageInputFixture::find_viewport()
{
    origin = viewport_origin_in_window(*session, window_title);
    ASSERT_TRUE(origin.has_value()) << "the page did not see the pointer where the window put it";
}

// Needs the origin to be set. A missing element fails the test without stopping it, and the caller
// gets a default point.
WindowPoint PageInputFixture::centre_of(const std::string& css)
{
    auto point = element_centre_in_window(*session, css, *origin);
    EXPECT_TRUE(point.has_value()) << css << " is not in the window";
    return point.value_or(WindowPoint {});
}

// A missing element gives the text "null", not an empty string.
std::string PageInputFixture::value_of(const std::string& css)
{
    auto value = session->execute("return document.querySelector(" + quoted(css) + ")?.value ?? null;");
    return value.is_string() ? value.get<std::string>() : value.dump();
}

void PageInputFixture::click_into(const std::string& css)
{
    WindowPoint at = centre_of(css);
    ASSERT_TRUE(act_until([&] { click_at(window_title, at); },
        [&] {
            return session->execute(
                       "return document.activeElement === document.querySelector(" + quoted(css) + ");")
                == true;
        }))
        << "the click did not focus " << css;
}

void PageInputFixture::play(const std::vector<InputStep>& steps, std::chrono::milliseconds per_step)
{
    // One click and three other steps wait for exactly presses 1 and keys 3.
    int keys = 0;
    int presses = 0;
    for (const InputStep& step : steps)
        (step.kind == InputStep::Kind::click ? presses : keys) += 1;
    session->execute(watch_page);
    ASSERT_TRUE(play_at_pace(window_title, steps, per_step));
    ASSERT_TRUE(wait_for("const s = window.__quvSeen; return s.keys === " + std::to_string(keys)
            + " && s.presses === " + std::to_string(presses) + ";",
        1200))
        << seen();
    draw_frames();
}

// The listener reads the delay at each key, so a later call changes the pace without adding a
// second wait.
void PageInputFixture::make_page_slow_to_take_keys(std::chrono::milliseconds per_key)
{
    session->execute("window.__quvSlowKeys = " + std::to_string(per_key.count())
        + ";"
          "if (!window.__quvSlowKeysWatch) {"
          "  window.__quvSlowKeysWatch = true;"
          "  addEventListener('keydown', e => { if (!e.isTrusted) return;"
          "    const end = performance.now() + window.__quvSlowKeys; while (performance.now() < end); }, "
          "true);"
          "}");
}

// The loop holds the page's thread for one keydown, then the listener is gone.
void PageInputFixture::make_page_busy_from_the_next_key(std::chrono::milliseconds busy)
{
    session->execute("addEventListener('keydown', e => { if (!e.isTrusted) return;"
                     " const end = performance.now() + "
        + std::to_string(busy.count())
        + "; while (performance.now() < end); }, { capture: true, once: true });");
}

std::string PageInputFixture::seen()
{
    return "the page saw: " + session->execute("return window.__quvSeen;").dump();
}

} // namespace quv::testing
