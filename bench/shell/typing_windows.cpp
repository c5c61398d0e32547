/*
 * Runs the application once per rule and hands out one of the two at a time as the shown window. A
 * call to use() minimises the other window, asks the wanted one's driver for an answer, then shows
 * it or starts it again. Starting retries start_once(), which ends the old run, sets the
 * environment the driver will inherit, launches, and brings the window to the language and sign-in
 * state of the moment. Each window's `shown` flag steers all this, so the code that launches,
 * hides, shows or ends a window keeps it up to date.
 */
#include "shell/typing_windows.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>

#include "e2e/x_windows.h"
#include "shell/ending_on_signal.h"
#include "support/poll.h"

namespace quv::bench {
namespace {

using namespace std::chrono_literals;

// Starts of one window in a row that may fail before the benchmark ends.
constexpr int starts_in_a_row = 3;

// Whether the application the driver launched was started with the rule as
// asked: QUV_INPUT_ORDER=off in its environment exactly when it runs without.
bool runs_as_asked(const testing::DesktopRun& run, bool rule_off)
{
    // The first descendant named quv-skills decides; the driver's other processes are passed over.
    for (const auto& process : testing::descendants_of(run.driver->pid())) {
        const auto folder = "/proc/" + std::to_string(process.pid);
        std::string name;
        std::getline(std::ifstream(folder + "/comm"), name);
        if (name != "quv-skills")
            continue;
        std::stringstream environment;
        environment << std::ifstream(folder + "/environ").rdbuf();
        bool off = false;
        // The kernel separates the variables in environ with NUL bytes, so they are split there
        // and compared whole.
        for (std::string variable; std::getline(environment, variable, '\0');)
            off = off || variable == "QUV_INPUT_ORDER=off";
        return off == rule_off;
    }
    // With no such process under the driver nothing is proven, and start_once() counts the start
    // as failed.
    return false;
}

std::string log_end(const testing::DesktopRun& run)
{
    // In bytes: a log of 5,000 is cut to the part from offset 3,000 on.
    constexpr std::size_t shown = 2000;
    std::string log = run.driver ? run.driver->standard_error() : std::string();
    return log.size() > shown ? log.substr(log.size() - shown) : log;
}

} // namespace

TypingWindows::TypingWindows(WindowSetup setup)
    : m_setup(std::move(setup))
{
}

TypingWindows::~TypingWindows()
{
    for (auto& window : m_windows)
        end(window);
}

const char* TypingWindows::name_of(Rule rule) { return rule == Rule::kept ? "with the rule" : "without the rule"; }

void TypingWindows::start()
{
    // The empty reason keeps start_again() from reporting a first start as a restart.
    for (auto& window : m_windows)
        start_again(window, {});
}

void TypingWindows::sign_in()
{
    // A window started again from here on signs in as it starts.
    m_signed_in = true;
    for (auto& window : m_windows) {
        if (auto failure = use(window.rule).sign_in(); !failure.empty())
            throw std::runtime_error(fmt::format("the window {} did not sign in: {}", name_of(window.rule), failure));
        window.view.clear();
    }
}

testing::DesktopRun& TypingWindows::use(Rule rule)
{
    Window& shown = window(rule);
    hide_other(rule);
    // The order matters: a window that was ended has no run, answers() is false for it, and
    // show(), which uses the session unchecked, is not reached.
    if (!answers(shown))
        start_again(shown, "it stopped answering");
    else if (!shown.shown && !show(shown))
        start_again(shown, "it did not show again");
    return *shown.run;
}

std::string& TypingWindows::view(Rule rule) { return window(rule).view; }

void TypingWindows::start_again(Window& window, const std::string& why)
{
    if (window.run && !why.empty())
        std::fprintf(stderr, "  the window %s starts again: %s; its log ends:\n%s\n", name_of(window.rule),
            why.c_str(), log_end(*window.run).c_str());
    std::string failure;
    for (int start = 0; start < starts_in_a_row; ++start) {
        failure = start_once(window);
        if (failure.empty())
            return;
        // A failed start leaves its run in place, so its log can still be read here; the next
        // start_once() ends it.
        std::fprintf(stderr, "  the window %s did not start: %s; its log ends:\n%s\n", name_of(window.rule),
            failure.c_str(), window.run ? log_end(*window.run).c_str() : "");
    }
    throw std::runtime_error(fmt::format("the window {} did not start {} times in a row: {}", name_of(window.rule),
        starts_in_a_row, failure));
}

std::string TypingWindows::start_once(Window& window)
{
    end(window);
    hide_other(window.rule);
    window.run = std::make_unique<testing::DesktopRun>();
    testing::DesktopRun& run = *window.run;
    run.driver_call_limit = m_setup.driver_call_limit;
    // The driver, and the application it launches, inherit this process's
    // environment as it is when the driver starts.
    run.enter_home(m_setup.folder / fmt::format("{}-{}", window.rule == Rule::kept ? "kept" : "off", ++m_starts), true);
    for (const auto& [name, value] : m_setup.site_variables)
        ::setenv(name.c_str(), value.c_str(), 1);
    // Only the window without the rule, and only outside the control, gets the variable. The
    // others need it removed, since an earlier start may have left it in this process.
    const bool rule_off = window.rule == Rule::off && !m_setup.rule_in_both;
    if (rule_off)
        ::setenv("QUV_INPUT_ORDER", "off", 1);
    else
        ::unsetenv("QUV_INPUT_ORDER");
    std::string failure;
    {
        auto starting = EndingOnSignal::starting();
        failure = run.start_driver();
    }
    if (!failure.empty())
        return failure;
    if (auto failure = run.launch(m_setup.application); !failure.empty())
        return failure;
    // Set before the checks below, so that a window that fails one of them still counts as
    // showing.
    window.shown = true;
    if (!runs_as_asked(run, rule_off))
        return "the application does not run with the rule as asked (QUV_INPUT_ORDER in its environment)";
    if (!run.show_landing_in(m_setup.language))
        return "the landing did not switch to " + m_setup.language;
    if (m_signed_in)
        if (auto failure = run.sign_in(); !failure.empty())
            return failure;
    // Zero means not measured yet. The first start to get this far sets the size for both windows.
    if (m_width == 0) {
        auto area = testing::window_area(window_title);
        if (!area)
            return "no window shows";
        m_width = area->width;
        m_height = area->height;
    }
    return {};
}

void TypingWindows::end(Window& window)
{
    // Also called on a window that never started or has already ended; then only the fields are
    // reset.
    if (window.run)
        window.run->end();
    window.run.reset();
    window.shown = false;
    window.view.clear();
}

bool TypingWindows::answers(Window& window)
{
    if (!window.run || !window.run->session)
        return false;
    auto& session = *window.run->session;
    return testing::poll_tries([&] { return session.stuck().empty() && session.execute("return 1;") == 1; }, 3, 1s);
}

void TypingWindows::hide_other(Rule rule)
{
    // Two shown windows would share the title that the keys go by.
    Window& hidden = other(rule);
    // A window that will not minimise is ended, and the next use() of it finds no run and starts
    // it again.
    if (hidden.shown && !hide(hidden))
        end(hidden);
}

// Minimised, the window is unmapped and its page hidden.
bool TypingWindows::hide(Window& window)
{
    window.run->session->minimize_window();
    // Hidden takes both the page's word and the title gone from the display; if either wait runs
    // out, the window still counts as shown.
    window.shown = !(window.run->wait_for("return document.hidden === true;", 100)
        && testing::poll_until([] { return !testing::window_area(window_title); }, 10s, 50ms));
    return !window.shown;
}

bool TypingWindows::show(Window& window)
{
    // Setting the size through the driver also restores a minimised window.
    window.run->session->set_window_size(m_width, m_height);
    window.shown = testing::poll_until([] { return testing::window_area(window_title).has_value(); }, 10s, 50ms)
        && window.run->wait_for("return document.hidden === false;", 100);
    if (window.shown)
        window.run->draw_frames();
    return window.shown;
}

} // namespace quv::bench
