#pragma once

// The page's side of a typing try in the real window: scripts, run through
// WebDriver, that clear a field, wait until the page has gone quiet, find
// where a click reaches the field, add the plain input that serves as the
// floor, and stamp when a field holds the whole text, painted.
//
// The stamp: an `input` listener on the document (capture phase) watches the
// field; at the first input event after which the field holds the whole
// text, it asks for an animation frame, and the frame's callback, if the
// field still holds it then, stamps the page's time. The frame's callback
// runs in the rendering step that paints that text, after whatever work the
// key's handlers did in the task before; the stamp is on the machine's wall
// clock, the one the benchmark reads when its last key went out
// (page_time.h says how, and checks that the two agree). The listener adds
// nothing to a key but a comparison; nothing polls the page while it types.

#include <chrono>
#include <optional>
#include <string>

#include "e2e/desktop_run.h"
#include "e2e/x_windows.h"

namespace quv::bench {

// The CSS selector of the plain input added as the floor.
inline constexpr const char* floor_css = "#typing-floor";

// Empties the field as React sees it (its value setter, then an input
// event); false when the page has no such field.
bool clear_field(testing::DesktopRun& run, const std::string& css);

// Waits until nothing in the document changed for a moment; false when it
// still changed after several seconds (the try then goes on).
bool wait_until_quiet(testing::DesktopRun& run);

// Adds the floor, a plain input that nothing listens to, over the page as it
// is shown (over the corner of the open modal dialog that holds the field, if
// any: the rest of the page is inert then), unless it is there already.
void add_floor(testing::DesktopRun& run, const std::string& field_css);

// Where a click lands on the field, in the window's own coordinates; none,
// and `why_not`, when the field is missing or covered there.
std::optional<testing::WindowPoint> click_point(
    testing::DesktopRun& run, const std::string& css, std::string& why_not);

// Waits until the field has the focus; false when it did not get it.
bool wait_for_focus(testing::DesktopRun& run, const std::string& css);

// Starts watching the field for the moment it holds `text`, painted.
void watch_for_text(testing::DesktopRun& run, const std::string& css, const std::string& text);

// What the watch saw: when the field first held the whole text (the input
// event) and when that frame ran, both in milliseconds of the wall clock
// (page_time.h); none when it did not within `within`. The watch ends here.
struct Echo {
    std::optional<double> handled_ms;
    std::optional<double> painted_ms;
};
Echo wait_for_echo(testing::DesktopRun& run, std::chrono::milliseconds within);

// The field's text, or none when the page has no such field.
std::optional<std::string> field_text(testing::DesktopRun& run, const std::string& css);

} // namespace quv::bench
