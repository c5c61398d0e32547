#pragma once

// The application the typing benchmark types into, twice over: one keeps
// keys and clicks in order (the rule), the other runs without it
// (QUV_INPUT_ORDER=off in its environment, which its driver passes on).
// Both run all along, each under its own driver in a home of its own,
// against the same stand-in site, so that their tries can take turns one by
// one. Only the window typed into shows; the other is minimised: its page is
// hidden and draws nothing (a shown page with animations on draws on every
// frame, several cores' worth on the display's software rendering), and the
// display's one shown window titled "QUV skills" is the one that gets the
// keys.
//
// A window whose driver stopped answering, or whose application is gone, is
// started again (and signed in again if it was): a stall costs a try, never
// the level.

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "e2e/desktop_run.h"

namespace quv::bench {

inline constexpr const char* window_title = "QUV skills";

enum class Rule { kept, off };

// What every start of a window needs.
struct WindowSetup {
    std::filesystem::path application;
    // The windows' homes are made in it.
    std::filesystem::path folder;
    // The variables that point the application at the stand-in site.
    std::vector<std::pair<std::string, std::string>> site_variables;
    // The page's language, "en" or "tr".
    std::string language;
    // A control: the window "without" the rule keeps it too, so that
    // with/without shows how far two windows stray when nothing differs.
    bool rule_in_both { false };
    // How long a call to a driver may take before its window counts as stuck.
    std::chrono::seconds driver_call_limit { 120 };
};

class TypingWindows {
public:
    explicit TypingWindows(WindowSetup setup);
    ~TypingWindows();
    TypingWindows(const TypingWindows&) = delete;
    TypingWindows& operator=(const TypingWindows&) = delete;

    // Starts both applications, signed out. Throws when one cannot start.
    void start();
    // Signs both in. Throws when one could not be.
    void sign_in();
    // The run of `rule`'s window, shown, with the other minimised; a window
    // that does not answer is started again first. Throws when it cannot be
    // started.
    testing::DesktopRun& use(Rule rule);
    static const char* name_of(Rule rule);
    // The name of the field whose view `rule`'s window shows, as the caller
    // set it; empty once the window started again.
    std::string& view(Rule rule);

private:
    struct Window {
        Rule rule;
        std::unique_ptr<testing::DesktopRun> run;
        bool shown { false };
        std::string view;
    };

    Window& window(Rule rule) { return m_windows[rule == Rule::kept ? 0 : 1]; }
    Window& other(Rule rule) { return window(rule == Rule::kept ? Rule::off : Rule::kept); }
    std::string start_once(Window& window);
    void start_again(Window& window, const std::string& why);
    void end(Window& window);
    bool answers(Window& window);
    // Minimises the window other than `rule`'s, or ends it if it does not hide.
    void hide_other(Rule rule);
    bool hide(Window& window);
    bool show(Window& window);

    WindowSetup m_setup;
    std::array<Window, 2> m_windows { Window { Rule::kept, {}, false, {} }, Window { Rule::off, {}, false, {} } };
    bool m_signed_in { false };
    int m_starts { 0 };
    // The size the windows open at, given back to a minimised one.
    int m_width { 0 };
    int m_height { 0 };
};

} // namespace quv::bench
