/*
 * Computes where a window fits on a monitor from rectangles alone, touching no real window. The
 * fit caps the size first and places the capped size afterwards, so the position rests on the
 * final width and height. The opening limits run the same fit on a window at the origin and keep
 * just its size.
 */
#include "shell/startup/window_fit.h"

#include <algorithm>

namespace quv::shell {

Fit fit_to_work_area(Rect window, Rect work, Placement placement)
{
    // The cast truncates: a work area 1920 wide allows 1804, not 1804.8.
    auto limit_w = static_cast<std::uint32_t>(static_cast<double>(work.width) * 0.94);
    auto limit_h = static_cast<std::uint32_t>(static_cast<double>(work.height) * 0.94);
    std::uint32_t width = std::min(window.width, limit_w);
    std::uint32_t height = std::min(window.height, limit_h);

    std::int64_t x;
    std::int64_t y;
    if (placement == Placement::centre) {
        // Half the spare room goes before the window: 1920 and 1804 leave 58.
        x = work.x + (static_cast<std::int64_t>(work.width) - width) / 2;
        y = work.y + (static_cast<std::int64_t>(work.height) - height) / 2;
    } else {
        // `std::clamp` needs an upper bound no lower than the lower one, which the cap ensures:
        // width never exceeds the work area's.
        x = std::clamp<std::int64_t>(window.x, work.x, work.x + static_cast<std::int64_t>(work.width) - width);
        y = std::clamp<std::int64_t>(window.y, work.y, work.y + static_cast<std::int64_t>(work.height) - height);
    }

    Fit fit;
    if (window.width > limit_w || window.height > limit_h)
        fit.resize = std::pair { width, height };
    if (x != window.x || y != window.y)
        fit.move = std::pair { static_cast<std::int32_t>(x), static_cast<std::int32_t>(y) };
    fit.result = { static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), width, height };
    return fit;
}

SizeLimits fit_size_limits(Size initial, Size minimum, Rect work)
{
    Rect fitted = fit_to_work_area({ 0, 0, initial.width, initial.height }, work, Placement::centre).result;
    Size opening { fitted.width, fitted.height };
    return { opening, { std::min(minimum.width, opening.width), std::min(minimum.height, opening.height) } };
}

std::optional<std::size_t> monitor_holding_centre(Rect window, std::span<const Rect> work_areas)
{
    std::int64_t cx = window.x + static_cast<std::int64_t>(window.width) / 2;
    std::int64_t cy = window.y + static_cast<std::int64_t>(window.height) / 2;
    for (std::size_t i = 0; i < work_areas.size(); ++i) {
        const Rect& work = work_areas[i];
        // Right and bottom edges are exclusive, so a centre at x 1920 belongs to the monitor that
        // starts there.
        if (work.x <= cx && cx < work.x + static_cast<std::int64_t>(work.width) && work.y <= cy
            && cy < work.y + static_cast<std::int64_t>(work.height))
            return i;
    }
    return std::nullopt;
}

} // namespace quv::shell
