#include "e2e/x_windows.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>

// Xlib's macros (None, Status, Bool, …) stay in this file.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "e2e/test_pictures.h"
#include "support/poll.h"

namespace quv::testing {
namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A window can be unmapped or go between its look-up and the copy of its
// pixels; Xlib's default handler would then end the whole test process. While
// this is held, such an error fails only the call that met it.
class IgnoredXErrors {
public:
    IgnoredXErrors()
        : m_previous(XSetErrorHandler(&ignore))
    {
    }
    ~IgnoredXErrors() { XSetErrorHandler(m_previous); }
    IgnoredXErrors(const IgnoredXErrors&) = delete;
    IgnoredXErrors& operator=(const IgnoredXErrors&) = delete;

private:
    static int ignore(Display*, XErrorEvent*) { return 0; }
    XErrorHandler m_previous;
};

// The raw value of one of the window's properties, empty when it has none.
std::string property(Display* display, Window window, const char* name, Atom type, long most_words)
{
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string value;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, most_words, False, type,
            &actual, &format, &count, &after, &data)
            == Success
        && data != nullptr) {
        // Xlib hands 32-bit items back as longs.
        value.assign(reinterpret_cast<const char*>(data), count * (format == 32 ? sizeof(long) : format / 8));
        XFree(data);
    }
    return value;
}

std::string title_of(Display* display, Window window)
{
    return property(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), 1024);
}

bool viewable(Display* display, Window window)
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// The root window's children, from the bottom of the stack to its top; none
// when the server cannot tell.
std::vector<Window> top_level_windows(Display* display)
{
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) == 0)
        return {};
    std::vector<Window> windows(children, children + count);
    XFree(children);
    return windows;
}

// The first viewable top-level window whose title starts with the prefix; 0
// when none. GTK keeps unmapped windows of its own under the program's name.
Window find_window(Display* display, const std::string& title_prefix)
{
    for (Window window : top_level_windows(display))
        if (title_of(display, window).rfind(title_prefix, 0) == 0 && viewable(display, window))
            return window;
    return 0;
}

// The channel's value in 0–255, from a pixel and the visual's mask for it.
unsigned char channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    unsigned long top = mask >> shift;
    return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / top);
}

} // namespace

bool request_window_close(const std::string& title_prefix)
{
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    Window found = find_window(display.get(), title_prefix);
    if (found == 0)
        return false;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = found;
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display.get(), found, False, NoEventMask, &event);
    XFlush(display.get());
    return true;
}

bool WindowPicture::plain() const
{
    for (std::size_t at = 3; at < rgb.size(); ++at)
        if (rgb[at] != rgb[at % 3])
            return false;
    return true;
}

int WindowPicture::median_brightness() const
{
    std::vector<int> brightness;
    brightness.reserve(rgb.size() / 3);
    for (std::size_t at = 0; at + 2 < rgb.size(); at += 3)
        brightness.push_back((rgb[at] * 299 + rgb[at + 1] * 587 + rgb[at + 2] * 114) / 1000);
    if (brightness.empty())
        return 0;
    auto middle = brightness.begin() + static_cast<long>(brightness.size() / 2);
    std::nth_element(brightness.begin(), middle, brightness.end());
    return *middle;
}

std::string WindowPicture::png() const
{
    return png_of_rgb(width, height, rgb);
}

namespace {

// The pixels of a viewable window, or of the whole screen for the root.
std::optional<WindowPicture> picture_of(Display* display, Window window)
{
    XWindowAttributes attributes {};
    if (window == 0 || XGetWindowAttributes(display, window, &attributes) == 0
        || attributes.map_state != IsViewable)
        return std::nullopt;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
        static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return std::nullopt;
    WindowPicture picture { image->width, image->height, {} };
    auto& rgb = picture.rgb;
    rgb.reserve(3 * static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height));
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            rgb.push_back(channel(pixel, image->red_mask));
            rgb.push_back(channel(pixel, image->green_mask));
            rgb.push_back(channel(pixel, image->blue_mask));
        }
    XDestroyImage(image);
    return picture;
}

// The window's area, its origin translated to the screen by the server (a
// window manager's frame puts it elsewhere than the position it was given).
std::optional<ScreenArea> area_of(Display* display, Window window)
{
    XWindowAttributes attributes {};
    Window child = 0;
    int x = 0;
    int y = 0;
    if (window == 0 || XGetWindowAttributes(display, window, &attributes) == 0
        || XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child) == 0)
        return std::nullopt;
    return ScreenArea { x, y, attributes.width, attributes.height };
}

// What `read` makes of a window of the display: the first shown one whose
// title starts with `title_prefix`, or the whole screen without one. An X
// error fails only the read; none without a display.
template<typename Read>
auto read_window(const std::optional<std::string>& title_prefix, Read read) -> decltype(read(nullptr, Window {}))
{
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
        return std::nullopt;
    IgnoredXErrors ignored;
    return read(display.get(),
        title_prefix ? find_window(display.get(), *title_prefix) : DefaultRootWindow(display.get()));
}

} // namespace

std::optional<WindowPicture> window_picture(const std::string& title_prefix)
{
    return read_window(title_prefix, picture_of);
}

std::optional<WindowPicture> screen_picture()
{
    return read_window(std::nullopt, picture_of);
}

namespace {

// GTK keeps tiny or input-only windows of its own that no window manager
// frames either; a menu is larger than this.
constexpr int smallest_popup = 16;

// The topmost viewable top-level window that no window manager frames,
// large enough to show anything; 0 when none.
Window find_popup(Display* display)
{
    auto windows = top_level_windows(display);
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes(display, *window, &attributes) != 0 && attributes.override_redirect
            && attributes.c_class == InputOutput && attributes.map_state == IsViewable
            && attributes.width >= smallest_popup && attributes.height >= smallest_popup)
            return *window;
    }
    return 0;
}

} // namespace

std::optional<WindowPicture> popup_picture()
{
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
        return std::nullopt;
    IgnoredXErrors ignored;
    return picture_of(display.get(), find_popup(display.get()));
}

bool ScreenArea::holds(const ScreenArea& inner) const
{
    return inner.x >= x && inner.y >= y && inner.x + inner.width <= x + width
        && inner.y + inner.height <= y + height;
}

std::optional<ScreenArea> window_area(const std::string& title_prefix)
{
    return read_window(title_prefix, area_of);
}

std::optional<ScreenArea> screen_area()
{
    return read_window(std::nullopt, area_of);
}

int shown_window_count()
{
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
        return 0;
    IgnoredXErrors ignored;
    auto windows = top_level_windows(display.get());
    return static_cast<int>(
        std::count_if(windows.begin(), windows.end(), [&](Window window) { return viewable(display.get(), window); }));
}

namespace {

// Moves the pointer to the window's point. The point is translated to the
// screen by the server: a window manager's frame puts the window's origin
// elsewhere than the position the window was given.
bool move_pointer_in(Display* display, const std::string& title_prefix, WindowPoint point)
{
    Window found = find_window(display, title_prefix);
    Window child = 0;
    int x = 0;
    int y = 0;
    if (found == 0
        || XTranslateCoordinates(display, found, DefaultRootWindow(display), point.x, point.y, &x, &y, &child) == 0)
        return false;
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
    return true;
}

// Whether the pointer is over the window's area.
bool pointer_within(Display* display, Window window, const XWindowAttributes& attributes)
{
    Window root = 0;
    Window child = 0;
    int root_x = 0;
    int root_y = 0;
    int x = 0;
    int y = 0;
    unsigned buttons = 0;
    return XQueryPointer(display, window, &root, &child, &root_x, &root_y, &x, &y, &buttons) != 0 && x >= 0
        && y >= 0 && x < attributes.width && y < attributes.height;
}

// Puts the pointer (at the window's middle, unless it already is over the
// window: moved there, it would hover whatever the middle shows) and the
// input focus on the window; false when the display has no such window.
bool focus_window(Display* display, const std::string& title_prefix)
{
    Window found = find_window(display, title_prefix);
    XWindowAttributes attributes {};
    if (found == 0 || XGetWindowAttributes(display, found, &attributes) == 0)
        return false;
    if (!pointer_within(display, found, attributes)
        && !move_pointer_in(display, title_prefix, { attributes.width / 2, attributes.height / 2 }))
        return false;
    XSetInputFocus(display, found, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    // GTK hands the focus on to its focus widget within its next turn of the
    // main loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return true;
}

// The time of the last key or click the program took in the window, which
// GTK writes on the window as it handles the event; none before the first.
std::optional<unsigned long> user_time(Display* display, Window window)
{
    auto value = property(display, window, "_NET_WM_USER_TIME", XA_CARDINAL, 1);
    if (value.size() != sizeof(unsigned long))
        return std::nullopt;
    unsigned long time = 0;
    std::memcpy(&time, value.data(), sizeof time);
    return time;
}

// Presses and releases the key, with Shift held when `shifted` and Control
// when `control`.
void strike(Display* display, KeyCode key, bool shifted, bool control = false)
{
    KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    KeyCode ctrl = XKeysymToKeycode(display, XK_Control_L);
    if (control)
        XTestFakeKeyEvent(display, ctrl, True, CurrentTime);
    if (shifted)
        XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    if (shifted)
        XTestFakeKeyEvent(display, shift, False, CurrentTime);
    if (control)
        XTestFakeKeyEvent(display, ctrl, False, CurrentTime);
    XSync(display, False);
}

// The keycode of a printable ASCII character and whether it needs Shift;
// none for any other character.
std::optional<std::pair<KeyCode, bool>> key_of(Display* display, char character)
{
    // Printable ASCII characters are their own keysyms.
    auto symbol = static_cast<KeySym>(static_cast<unsigned char>(character));
    KeyCode key = XKeysymToKeycode(display, symbol);
    if (character < 0x20 || character > 0x7e || key == 0)
        return std::nullopt;
    return std::pair { key, XkbKeycodeToKeysym(display, key, 0, 0) != symbol };
}

// Presses and releases the pointer button at the window's point.
bool click_in(Display* display, const std::string& title_prefix, WindowPoint point, unsigned button = 1)
{
    if (!move_pointer_in(display, title_prefix, point))
        return false;
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XSync(display, False);
    return true;
}

} // namespace

bool press_key(const std::string& title_prefix, const std::string& key_name)
{
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    KeyCode key = XKeysymToKeycode(display.get(), XStringToKeysym(key_name.c_str()));
    if (key == 0 || !focus_window(display.get(), title_prefix))
        return false;
    strike(display.get(), key, false);
    return true;
}

bool type_text(const std::string& title_prefix, const std::string& text)
{
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display || !focus_window(display.get(), title_prefix))
        return false;
    Window window = find_window(display.get(), title_prefix);
    for (char character : text) {
        auto key = key_of(display.get(), character);
        if (!key)
            return false;
        // As a person types: each key is handled, and what GTK queued for it
        // (the location bar's completion) done, before the next one comes.
        auto before = user_time(display.get(), window);
        // Keys a millisecond apart carry times of their own.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        strike(display.get(), key->first, key->second);
        if (!poll_until([&] { return user_time(display.get(), window) != before; }, std::chrono::seconds(10)))
            return false;
    }
    return true;
}

std::vector<InputStep> operator+(std::vector<InputStep> first, const std::vector<InputStep>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

std::vector<InputStep> typing(const std::string& text)
{
    std::vector<InputStep> steps;
    for (char character : text)
        steps.push_back({ InputStep::Kind::character, character, {}, false, {} });
    return steps;
}

InputStep key_step(const std::string& key_name, bool control)
{
    return { InputStep::Kind::key, 0, key_name, control, {} };
}

InputStep click_step(WindowPoint point) { return { InputStep::Kind::click, 0, {}, false, point }; }

bool play_at_pace(const std::string& title_prefix, const std::vector<InputStep>& steps,
    std::chrono::milliseconds per_step, std::chrono::system_clock::time_point* last_key_sent)
{
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display || !focus_window(display.get(), title_prefix))
        return false;
    // Every key found before the first goes out, so that the pace holds.
    struct Stroke {
        KeyCode key { 0 };
        bool shifted { false };
        bool control { false };
    };
    std::vector<std::optional<Stroke>> strokes;
    for (const InputStep& step : steps) {
        if (step.kind == InputStep::Kind::click) {
            strokes.emplace_back();
            continue;
        }
        if (step.kind == InputStep::Kind::character) {
            auto key = key_of(display.get(), step.character);
            if (!key)
                return false;
            strokes.push_back(Stroke { key->first, key->second, false });
            continue;
        }
        KeySym symbol = XStringToKeysym(step.key_name.c_str());
        KeyCode key = symbol == NoSymbol ? 0 : XKeysymToKeycode(display.get(), symbol);
        if (key == 0)
            return false;
        strokes.push_back(Stroke { key, false, step.control });
    }
    // Each step at its own moment on one clock, so that a slow turn of this
    // loop does not slow the pace of the steps after it.
    auto next = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::this_thread::sleep_until(next);
        next += per_step;
        if (!strokes[i]) {
            if (!click_in(display.get(), title_prefix, steps[i].point))
                return false;
            continue;
        }
        if (last_key_sent)
            *last_key_sent = std::chrono::system_clock::now();
        strike(display.get(), strokes[i]->key, strokes[i]->shifted, strokes[i]->control);
    }
    return true;
}

bool type_text_at_pace(const std::string& title_prefix, const std::string& text, std::chrono::milliseconds per_key,
    std::optional<WindowPoint> then_click_at, std::chrono::system_clock::time_point* last_key_sent)
{
    std::vector<InputStep> steps = typing(text);
    if (then_click_at)
        steps.push_back(click_step(*then_click_at));
    return play_at_pace(title_prefix, steps, per_key, last_key_sent);
}

struct ClipboardText::Owner {
    std::string text;
    DisplayPtr display;
    Window window { 0 };
    std::atomic<bool> stop { false };
    std::atomic<bool> held { false };
    std::thread serving;

    // Answers what a program asks of the clipboard: the kinds it offers, or
    // the text in one of them.
    void answer(const XSelectionRequestEvent& request)
    {
        Display* d = display.get();
        Atom targets = XInternAtom(d, "TARGETS", False);
        Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
        std::array<Atom, 5> texts { utf8, XA_STRING, XInternAtom(d, "TEXT", False),
            XInternAtom(d, "text/plain;charset=utf-8", False), XInternAtom(d, "text/plain", False) };
        XSelectionEvent reply {};
        reply.type = SelectionNotify;
        reply.display = d;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        Atom into = request.property != 0 ? request.property : request.target;
        reply.property = into;
        if (request.target == targets) {
            std::array<Atom, 6> offered { targets, texts[0], texts[1], texts[2], texts[3], texts[4] };
            XChangeProperty(d, request.requestor, into, XA_ATOM, 32, PropModeReplace,
                reinterpret_cast<const unsigned char*>(offered.data()), static_cast<int>(offered.size()));
        } else if (std::find(texts.begin(), texts.end(), request.target) != texts.end()) {
            Atom type = request.target == XInternAtom(d, "TEXT", False) ? utf8 : request.target;
            XChangeProperty(d, request.requestor, into, type, 8, PropModeReplace,
                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        } else {
            reply.property = 0;
        }
        XSendEvent(d, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(d);
    }

    void serve()
    {
        Display* d = display.get();
        int connection = ConnectionNumber(d);
        while (!stop) {
            while (XPending(d) > 0) {
                XEvent event;
                XNextEvent(d, &event);
                if (event.type == SelectionRequest)
                    answer(event.xselectionrequest);
                else if (event.type == SelectionClear)
                    held = false;
            }
            pollfd waiting { connection, POLLIN, 0 };
            poll(&waiting, 1, 50);
        }
    }
};

ClipboardText::ClipboardText(std::string text)
    : m_owner(std::make_unique<Owner>())
{
    m_owner->text = std::move(text);
    m_owner->display.reset(XOpenDisplay(nullptr));
    Display* d = m_owner->display.get();
    if (d == nullptr)
        return;
    m_owner->window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    XSetSelectionOwner(d, clipboard, m_owner->window, CurrentTime);
    XSync(d, False);
    m_owner->held = XGetSelectionOwner(d, clipboard) == m_owner->window;
    m_owner->serving = std::thread([owner = m_owner.get()] { owner->serve(); });
}

ClipboardText::~ClipboardText()
{
    m_owner->stop = true;
    if (m_owner->serving.joinable())
        m_owner->serving.join();
    if (m_owner->display && m_owner->window != 0)
        XDestroyWindow(m_owner->display.get(), m_owner->window);
}

bool ClipboardText::held() const { return m_owner->held; }

bool click_at(const std::string& title_prefix, WindowPoint point, unsigned button)
{
    DisplayPtr display(XOpenDisplay(nullptr));
    return display && click_in(display.get(), title_prefix, point, button);
}

bool press_button_at(const std::string& title_prefix, WindowPoint point, unsigned button)
{
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display || !move_pointer_in(display.get(), title_prefix, point))
        return false;
    XTestFakeButtonEvent(display.get(), button, True, CurrentTime);
    XSync(display.get(), False);
    return true;
}

bool release_button(unsigned button)
{
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    XTestFakeButtonEvent(display.get(), button, False, CurrentTime);
    XSync(display.get(), False);
    return true;
}

bool move_pointer_to(const std::string& title_prefix, WindowPoint point)
{
    DisplayPtr display(XOpenDisplay(nullptr));
    return display && move_pointer_in(display.get(), title_prefix, point);
}

bool window_shows_within(const std::string& title_prefix, std::chrono::milliseconds within)
{
    return poll_until(
        [&] { return window_picture(title_prefix).has_value(); }, within, std::chrono::milliseconds(100));
}

} // namespace quv::testing
