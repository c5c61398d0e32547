#include "shell/typing_try.h"

#include <cstdio>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "e2e/x_windows.h"
#include "shell/page_time.h"
#include "shell/typing_page.h"
#include "shell/typing_windows.h"
#include "support/poll.h"

namespace quv::bench {
namespace {

using namespace std::chrono_literals;

// How often the view is emptied and waited on, and the field clicked into,
// before the try counts as one that cannot be measured.
constexpr int settle_rounds = 6;
constexpr int click_rounds = 3;
// Keys queued behind a loaded machine's work can take many seconds.
constexpr std::chrono::milliseconds echo_limit = 60s;

// Why a try cannot be measured; type_once turns it, as any other failure
// under the try, into the try's `unmeasured`.
struct Unmeasured : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void check_driver(testing::DesktopRun& run)
{
    if (!run.session->stuck().empty())
        throw Unmeasured("the driver stopped answering: " + run.session->stuck());
}

std::string value_of(const std::string& css)
{
    return "document.querySelector(" + nlohmann::json(css).dump() + ")?.value";
}

// Until the view has settled with the field and the floor empty, and is
// still so once the page has been quiet: a query can start after the view
// first looked settled, and keys of a try before can still be on their way.
void settle(testing::DesktopRun& run, const TypingField& field)
{
    const std::string settled = "return (" + field.settled + ") && " + value_of(field.css) + " === '' && "
        + value_of(floor_css) + " === '';";
    for (int round = 0; round < settle_rounds; ++round) {
        check_driver(run);
        // A view left meanwhile (a dialog that closed) is shown again.
        if (!field_text(run, field.css))
            field.show(run);
        add_floor(run, field.css);
        if (!clear_field(run, field.css) || !clear_field(run, floor_css) || !run.wait_for(settled, 300))
            continue;
        wait_until_quiet(run);
        if (run.session->execute(settled) == true)
            return;
    }
    check_driver(run);
    throw Unmeasured("the view did not settle with the field empty");
}

// Gives the target the focus with a real click; a dialog that has just
// opened is still growing into place, and a click a loaded page took late
// is made again.
void click_into(testing::DesktopRun& run, const TypingField& field, const std::string& target)
{
    std::string why_not;
    for (int round = 0; round < click_rounds; ++round) {
        std::optional<testing::WindowPoint> point;
        testing::poll_tries(
            [&] {
                return (point = click_point(run, target, why_not)).has_value() || !run.session->stuck().empty();
            },
            100, 100ms);
        check_driver(run);
        if (!point)
            continue;
        why_not = "a click did not give it the focus";
        if (testing::click_at(window_title, *point) && wait_for_focus(run, target))
            return;
    }
    check_driver(run);
    throw Unmeasured(field.name + ": cannot click into " + target + ": " + why_not);
}

TypingTry measure(testing::DesktopRun& run, const TypingField& field, const std::string& target,
    std::chrono::milliseconds pace)
{
    settle(run, field);
    click_into(run, field, target);
    run.draw_frames();
    watch_for_text(run, target, field.text);
    std::chrono::system_clock::time_point last_key_sent;
    if (!testing::type_text_at_pace(window_title, field.text, pace, std::nullopt, &last_key_sent))
        throw Unmeasured("the keys could not be typed into the window");
    const double last_key = wall_clock_ms(last_key_sent);
    auto echo = wait_for_echo(run, echo_limit);
    // The stamps count only while the page's clock is still ours.
    if (!require_one_clock(run, "typed into for " + field.name + " (" + target + ")"))
        throw Unmeasured("the page's clock could not be read");
    wait_until_quiet(run);
    auto held = field_text(run, target);
    check_driver(run);
    TypingTry result;
    if (echo.handled_ms)
        result.handled_ms = *echo.handled_ms - last_key;
    if (echo.painted_ms) {
        result.echo_ms = *echo.painted_ms - last_key;
        result.lost = held != field.text;
    } else if (held == field.text) {
        // Every key came, but later than the watch waited.
        throw Unmeasured("the whole text showed only after " + std::to_string(echo_limit.count() / 1000) + " s");
    } else {
        result.lost = true;
    }
    if (result.lost)
        std::fprintf(stderr, "  %s (%s): lost keys, holds %s\n", field.name.c_str(), target.c_str(),
            held ? nlohmann::json(*held).dump().c_str() : "nothing");
    return result;
}

} // namespace

TypingTry type_once(testing::DesktopRun& run, const TypingField& field, const std::string& target,
    std::chrono::milliseconds pace)
{
    try {
        return measure(run, field, target, pace);
    } catch (const ClocksDisagree&) {
        throw;
    } catch (const std::exception& reason) {
        return { .unmeasured = reason.what() };
    }
}

} // namespace quv::bench
