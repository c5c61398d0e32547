#pragma once

// The application's top-level windows as a user meets them on the test's X
// display: asked to close through the window manager's request, pictured,
// and typed into with real key presses. A window is found by the start of
// its title, among those shown.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quv::testing {

// Asks the window to close (WM_DELETE_WINDOW); false when the display has
// no such window.
bool request_window_close(const std::string& title_prefix);

// How many top-level windows the display shows: a popup or menu drawn as a
// window of its own counts, a popover inside a window does not.
int shown_window_count();

// Whether a window whose title starts so is shown within `within`.
bool window_shows_within(const std::string& title_prefix, std::chrono::milliseconds within);

// A window's pixels, 8-bit RGB row by row.
struct WindowPicture {
    int width { 0 };
    int height { 0 };
    std::vector<unsigned char> rgb;

    // Whether every pixel has one colour: nothing drawn yet but a background.
    bool plain() const;
    // The brightness (0 to 255) that half of the pixels reach or pass: the
    // background's, where the background covers most of the picture.
    int median_brightness() const;
    std::string png() const;
};

// The window's pixels; none when the display has no such window.
std::optional<WindowPicture> window_picture(const std::string& title_prefix);

// The whole screen's pixels, popups and menus over the windows included.
std::optional<WindowPicture> screen_picture();

// The pixels of the menu or popup shown over the windows (the topmost
// window that no window manager frames); none when none shows.
std::optional<WindowPicture> popup_picture();

// A window's place and size on the screen, in the screen's pixels.
struct ScreenArea {
    int x { 0 };
    int y { 0 };
    int width { 0 };
    int height { 0 };

    // Whether `inner` lies wholly within this area.
    bool holds(const ScreenArea& inner) const;
};

// Where the window is on the screen; none when the display has no such window.
std::optional<ScreenArea> window_area(const std::string& title_prefix);

// The whole screen's area.
std::optional<ScreenArea> screen_area();

// Puts the pointer and the input focus on the window and presses the key
// (an X key name such as "Return"), as the keyboard would: without a window
// manager nothing else gives a window the focus, and GTK takes key presses
// only from the input devices, never from events sent by another client.
// False when the display has no such window.
bool press_key(const std::string& title_prefix, const std::string& key_name);

// Types printable ASCII text into the window key by key at a person's pace,
// with Shift where a character needs it; false when the display has no such
// window or a character has no key.
bool type_text(const std::string& title_prefix, const std::string& text);

struct WindowPoint {
    int x { 0 };
    int y { 0 };
};

// One step of a person at the keyboard and the mouse.
struct InputStep {
    enum class Kind { character, key, click };
    Kind kind { Kind::character };
    // A printable ASCII character, typed with Shift where it needs it.
    char character { 0 };
    // An X key name ("BackSpace", "Left", "v"), with Control held when asked
    // (Control and "v" paste).
    std::string key_name;
    bool control { false };
    // A press and release of the first pointer button at this point of the
    // window (its own coordinates).
    WindowPoint point;
};

// The steps that type printable ASCII text.
std::vector<InputStep> typing(const std::string& text);
// The steps of `first`, then those of `then`.
std::vector<InputStep> operator+(std::vector<InputStep> first, const std::vector<InputStep>& then);
InputStep key_step(const std::string& key_name, bool control = false);
InputStep click_step(WindowPoint point);

// Plays the steps into the window at a fixed pace, one every `per_step`,
// whether or not the program has taken the steps before: as a fast typist or
// a password manager does, clicking the moment the keys are out.
// `last_key_sent`, when given, receives the moment the last key went to the X
// server, on the wall clock. False when the display has no such window, a
// character has no key or a key name is unknown.
bool play_at_pace(const std::string& title_prefix, const std::vector<InputStep>& steps,
    std::chrono::milliseconds per_step, std::chrono::system_clock::time_point* last_key_sent = nullptr);

// Types printable ASCII text at a fixed pace, as `play_at_pace` plays it; with
// `then_click_at`, a click follows the last key after one more `per_key`.
bool type_text_at_pace(const std::string& title_prefix, const std::string& text, std::chrono::milliseconds per_key,
    std::optional<WindowPoint> then_click_at = std::nullopt,
    std::chrono::system_clock::time_point* last_key_sent = nullptr);

// Holds a text on the display's clipboard while it lives, as another program
// that copied it would, for the application to paste.
class ClipboardText {
public:
    explicit ClipboardText(std::string text);
    ~ClipboardText();
    ClipboardText(const ClipboardText&) = delete;
    ClipboardText& operator=(const ClipboardText&) = delete;

    // Whether the clipboard is ours: false when the display could not be
    // opened or another program took it.
    bool held() const;

private:
    struct Owner;
    std::unique_ptr<Owner> m_owner;
};

// Moves the pointer to that point of the window (its own coordinates) and
// clicks the button there (the first unless told: 3 is the right button);
// false when the display has no such window.
bool click_at(const std::string& title_prefix, WindowPoint point, unsigned button = 1);

// Moves the pointer to that point of the window and presses the button there
// (the first unless told), holding it down as a person does until
// `release_button`; false when the display has no such window.
bool press_button_at(const std::string& title_prefix, WindowPoint point, unsigned button = 1);
// Lets go of a button `press_button_at` holds down; false when there is no display.
bool release_button(unsigned button = 1);

// Moves the pointer to that point of the window, pressing nothing; false when
// the display has no such window.
bool move_pointer_to(const std::string& title_prefix, WindowPoint point);

} // namespace quv::testing
