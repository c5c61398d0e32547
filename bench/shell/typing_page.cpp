/*
 * Runs short scripts in the page to ready a field for typing, to find where to click it, and to
 * time when the typed text appears. A field is looked up by its selector on each call, so no
 * element handle is kept that could go stale. The timing alone spans two calls: watch_for_text()
 * leaves an object in `window.__typingWatch`, its listener fills in two stamps, and
 * wait_for_echo() reads them and removes the listener. The watch has to start before the last key
 * goes out, and a page load between the two calls loses it.
 */
#include "shell/typing_page.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "shell/page_time.h"

namespace quv::bench {
namespace {

// A script that first names the field as `field` (null when the page has
// none), then runs `body`.
std::string on_field(const std::string& css, const char* body)
{
    // dump() writes the selector as a quoted, escaped literal, so quotes within it cannot end the
    // script's string early.
    return "const field = document.querySelector(" + nlohmann::json(css).dump() + ");" + body;
}

std::optional<double> number_of(const nlohmann::json& value, const char* key)
{
    // The checks come in this order because `[]` on a const json must not be given a missing key.
    // A JSON null, which a stamp holds until it is set, gives none as well.
    if (value.is_object() && value.contains(key) && value[key].is_number())
        return value[key].get<double>();
    return std::nullopt;
}

} // namespace

bool clear_field(testing::DesktopRun& run, const std::string& css)
{
    // React tracks the value through a property on the element itself; the prototype's setter goes
    // past it, so React takes the event for a real change. Reading the prototype from the field
    // serves inputs and textareas alike. A field that is already empty gets no event, so no query
    // starts for nothing.
    return run.session->execute(on_field(css, R"js(
        if (!field) return false;
        if (field.value !== '') {
            Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), 'value').set.call(field, '');
            field.dispatchEvent(new Event('input', { bubbles: true }));
        }
        return true;)js"))
        == true;
}

// `last` begins at the start, so even a still page takes 400 ms. If the last change came at 9.8 s,
// the check at about 10 s ends the wait with only 200 ms of quiet, and the result is false.
bool wait_until_quiet(testing::DesktopRun& run)
{
    // Quiet: no element or text added, removed or changed for 400 ms; given
    // up after 10 s. Attributes do not count: the workspace's companion
    // moves on every frame while animations are on, and the states a view
    // settles in (busy, stale) are read by the field's own condition.
    return run.session->execute_async(R"js(
        const done = arguments[arguments.length - 1];
        const start = performance.now();
        let last = start;
        const watch = new MutationObserver(() => { last = performance.now(); });
        watch.observe(document.documentElement, { subtree: true, childList: true, characterData: true });
        const check = () => {
            const now = performance.now();
            if (now - last < 400 && now - start < 10000) return setTimeout(check, 50);
            watch.disconnect();
            done(now - last >= 400);
        };
        setTimeout(check, 50);)js")
        == true;
}

// A floor found in another container is removed and a new, empty one made, so the id stands for
// one input at a time. It has to be inside an open modal dialog because that lies in the browser's
// top layer, above any z-index outside it. When the field is missing, the floor goes into the
// body.
void add_floor(testing::DesktopRun& run, const std::string& field_css)
{
    run.session->execute(on_field(field_css, R"js(
        const dialog = field?.closest('dialog[open]');
        const container = dialog ?? document.body;
        const placed = document.getElementById('typing-floor');
        if (placed?.parentElement === container) return;
        placed?.remove();
        const floor = document.createElement('input');
        floor.id = 'typing-floor';
        floor.type = 'text';
        floor.setAttribute('aria-label', 'floor');
        floor.style.cssText = `position: ${dialog ? 'absolute' : 'fixed'}; left: 8px; bottom: 8px;
            z-index: 2147483647; width: 260px; font: 16px sans-serif; padding: 4px;`;
        container.append(floor);)js"));
}

// The field is scrolled into view before its box is read, as the box is relative to the viewport
// and elementFromPoint() finds nothing outside that. The hit must be the field itself; even an
// element laid over just its middle counts as a cover.
std::optional<testing::WindowPoint> click_point(
    testing::DesktopRun& run, const std::string& css, std::string& why_not)
{
    // The middle of the field, if the field itself is what a click there hits.
    auto point = run.session->execute(on_field(css, R"js(
        if (!field) return 'no such field';
        field.scrollIntoView({ block: 'nearest' });
        const box = field.getBoundingClientRect();
        const x = box.left + box.width / 2, y = box.top + box.height / 2;
        const hit = document.elementFromPoint(x, y);
        if (hit !== field) return `at ${x},${y} ${hit?.outerHTML.slice(0, 160) ?? 'nothing'} covers it`;
        return { x: Math.round(x * devicePixelRatio), y: Math.round(y * devicePixelRatio) };)js"));
    // A point comes back as an object and a refusal as a string, so missing numbers mean failure.
    // The page scales to device pixels before it rounds: a middle at 250.5 with a ratio of 2 gives
    // 501, where rounding first would give 502.
    auto x = number_of(point, "x");
    auto y = number_of(point, "y");
    if (!x || !y) {
        why_not = point.is_string() ? point.get<std::string>() : point.dump();
        return std::nullopt;
    }
    return testing::WindowPoint { int(*x), int(*y) };
}

bool wait_for_focus(testing::DesktopRun& run, const std::string& css)
{
    return run.wait_for(on_field(css, "return document.activeElement === field;"), 50);
}

void watch_for_text(testing::DesktopRun& run, const std::string& css, const std::string& text)
{
    // A watch still running is stopped first, or its listener would stay on the document.
    // `handled` is stamped once, at the first input event with the whole text; "ab" on the way to
    // "abc" stamps nothing. If the text has changed again by the frame, `painted` stays null and a
    // later event can ask for another frame.
    run.session->execute("const css = " + nlohmann::json(css).dump()
        + "; const expected = " + nlohmann::json(text).dump() + "; const stamp = () => " + page_now_script + ";"
        + R"js(
        window.__typingWatch?.stop();
        const holds = () => document.querySelector(css)?.value === expected;
        const watch = { handled: null, painted: null, resolve: null };
        const onInput = (event) => {
            if (watch.painted !== null || !event.target.matches?.(css) || !holds()) return;
            if (watch.handled === null) watch.handled = stamp();
            requestAnimationFrame(() => {
                if (watch.painted !== null || !holds()) return;
                watch.painted = stamp();
                watch.resolve?.();
            });
        };
        document.addEventListener('input', onInput, true);
        watch.stop = () => document.removeEventListener('input', onInput, true);
        window.__typingWatch = watch;)js");
}

Echo wait_for_echo(testing::DesktopRun& run, std::chrono::milliseconds within)
{
    // In rounds of a few seconds, each well within the driver's limit on a
    // script, until the frame came or the time is over.
    constexpr std::chrono::milliseconds round { 5000 };
    const auto end = std::chrono::steady_clock::now() + within;
    nlohmann::json seen;
    do {
        // With 12 s to wait, the rounds are 5, 5 and 2 s. The time left can fall below zero
        // between the loop's check and this line, hence the floor of 0 in the script.
        auto wait = std::min(round,
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()));
        // A frame that comes between two rounds is not missed, since the watch keeps its stamp and
        // the next round ends at once. `ended` lets only the first of timer and frame answer, as
        // the driver expects one answer per script.
        seen = run.session->execute_async("const wait = " + std::to_string(std::max<long long>(wait.count(), 0))
            + ";" + R"js(
            const done = arguments[arguments.length - 1];
            const watch = window.__typingWatch;
            if (!watch) return done(null);
            let ended = false;
            const end = () => {
                if (ended) return;
                ended = true;
                watch.resolve = null;
                done({ handled: watch.handled, painted: watch.painted });
            };
            if (watch.painted !== null) end();
            else {
                watch.resolve = end;
                setTimeout(end, wait);
            })js");
    } while (!number_of(seen, "painted") && run.session->stuck().empty() && std::chrono::steady_clock::now() < end);
    // Runs after a timeout too, so the listener does not outlive the try. `handled` can be set
    // while `painted` is none: the text arrived, but no frame with it was seen.
    run.session->execute("window.__typingWatch?.stop();");
    return { number_of(seen, "handled"), number_of(seen, "painted") };
}

std::optional<std::string> field_text(testing::DesktopRun& run, const std::string& css)
{
    auto value = run.session->execute(on_field(css, "return field?.value ?? null;"));
    if (!value.is_string())
        return std::nullopt;
    return value.get<std::string>();
}

} // namespace quv::bench
