#pragma once

// A window test that presses and types in the real window as a person does:
// where the page's elements are in the window, a click that gives a field
// the focus, and steps played at a person's pace until the page has taken
// every one of them, however long it takes.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "e2e/desktop_fixture.h"
#include "e2e/page_in_window.h"
#include "e2e/x_windows.h"

namespace quv::testing {

// The sign-in card's fields.
inline constexpr const char* sign_in_email = ".signin-card input[type=email]";
inline constexpr const char* sign_in_password = ".signin-card input[autocomplete=current-password]";

class PageInputFixture : public DesktopFixture {
protected:
    static constexpr std::chrono::milliseconds pace { 25 };

    // Starts the application on the signed-out landing, with the sign-in
    // card shown and the viewport found.
    void start_on_the_sign_in_card();
    // Finds where the page's viewport is in the window; call once the page shows.
    void find_viewport();
    WindowPoint centre_of(const std::string& css);
    // The value of the first field under `css`, or what the page answered instead.
    std::string value_of(const std::string& css);
    // Gives the field the focus with a real click, as a person starts typing,
    // and clicks again while it has not: a screen that just opened can still
    // move the focus to its own first field.
    void click_into(const std::string& css);
    // Plays the steps and waits until the page has taken every key and press
    // among them (the person's own, a Shift aside), however long it takes.
    void play(const std::vector<InputStep>& steps, std::chrono::milliseconds per_step = pace);
    // Makes the page take every key of the person's `per_key` long, as a
    // page busy with each key does on a loaded machine: keys typed faster
    // queue up before it, whatever the machine's load, so that a click sent
    // right after them would reach the page first unless the window keeps
    // their order.
    void make_page_slow_to_take_keys(std::chrono::milliseconds per_key);
    // Makes the page busy for `busy` from the next key of the person's it
    // takes, as a page busy with its own work is: what is typed and clicked
    // meanwhile waits for it.
    void make_page_busy_from_the_next_key(std::chrono::milliseconds busy);
    // What the page took of the steps, for failure messages: its keys and
    // presses, every text each field showed on the way (fields named by their
    // autocomplete, else their id) and every field message it showed.
    std::string seen();

    std::optional<WindowPoint> origin;
};

std::string quoted(const std::string& text);
// A script expression for the value of the first field under `css`.
std::string field_value(const std::string& css);

} // namespace quv::testing
