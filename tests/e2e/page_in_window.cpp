#include "e2e/page_in_window.h"

#include <chrono>
#include <cmath>

#include <nlohmann/json.hpp>

#include "support/poll.h"

namespace quv::testing {
namespace {

// The last point the page saw the pointer at, in its viewport.
constexpr const char* watch_pointer
    = "if (!window.__quvPointerWatch) {"
      "  window.__quvPointerWatch = true;"
      "  addEventListener('pointermove', e => { window.__quvPointerSeen = [e.clientX, e.clientY]; }, true);"
      "}";
constexpr const char* pointer_seen = "return window.__quvPointerSeen ?? null;";

int whole(const nlohmann::json& number)
{
    return static_cast<int>(std::lround(number.get<double>()));
}

// Moves the pointer to the window's point and answers where the page saw it
// arrive: the first reading that differs from the one before the move.
std::optional<WindowPoint> seen_at(WebDriverSession& session, const std::string& title_prefix, WindowPoint point)
{
    auto before = session.execute(pointer_seen);
    if (!move_pointer_to(title_prefix, point))
        return std::nullopt;
    nlohmann::json seen;
    if (!poll_until(
            [&] {
                seen = session.execute(pointer_seen);
                return seen.is_array() && seen != before;
            },
            std::chrono::seconds(30), std::chrono::milliseconds(50)))
        return std::nullopt;
    return WindowPoint { whole(seen[0]), whole(seen[1]) };
}

} // namespace

std::optional<WindowPoint> viewport_origin_in_window(WebDriverSession& session, const std::string& title_prefix)
{
    session.execute(watch_pointer);
    auto size = session.execute("return [innerWidth, innerHeight];");
    if (!size.is_array())
        return std::nullopt;
    // Two points well inside the view, odd enough that the pointer is at
    // neither already; a reading left over from an earlier move would not
    // keep their distance.
    const WindowPoint first { whole(size[0]) / 2 + 13, whole(size[1]) / 2 + 7 };
    const WindowPoint second { whole(size[0]) / 3 + 5, whole(size[1]) / 3 + 3 };
    auto at_first = seen_at(session, title_prefix, first);
    auto at_second = seen_at(session, title_prefix, second);
    if (!at_first || !at_second)
        return std::nullopt;
    const WindowPoint origin { first.x - at_first->x, first.y - at_first->y };
    if (second.x - at_second->x != origin.x || second.y - at_second->y != origin.y)
        return std::nullopt;
    return origin;
}

std::optional<WindowPoint> element_centre_in_window(
    WebDriverSession& session, const std::string& css, WindowPoint viewport_origin)
{
    auto centre = session.execute("const e = document.querySelector(" + nlohmann::json(css).dump()
        + "); if (!e) return null; const r = e.getBoundingClientRect();"
          " const x = r.left + r.width / 2, y = r.top + r.height / 2;"
          " return x >= 0 && y >= 0 && x < innerWidth && y < innerHeight ? [x, y] : null;");
    if (!centre.is_array())
        return std::nullopt;
    return WindowPoint { viewport_origin.x + whole(centre[0]), viewport_origin.y + whole(centre[1]) };
}

} // namespace quv::testing
