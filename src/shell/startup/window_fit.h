#pragma once

// The geometry rules that keep the main window on its monitor, as pure
// functions over physical-pixel rectangles; the desktop host reads and moves
// the real window.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace quv::shell {

struct Rect {
    std::int32_t x { 0 };
    std::int32_t y { 0 };
    std::uint32_t width { 0 };
    std::uint32_t height { 0 };
    bool operator==(const Rect&) const = default;
};

enum class Placement { centre, keep };

struct Fit {
    std::optional<std::pair<std::uint32_t, std::uint32_t>> resize; // only when the window was too large
    std::optional<std::pair<std::int32_t, std::int32_t>> move;     // only when the place changes
    Rect result;
};

// Shrinks a window to at most 94% of the work area in each dimension and
// centres it, or keeps it where it is as far as it fits.
Fit fit_to_work_area(Rect window, Rect work_area, Placement placement);

struct Size {
    std::uint32_t width { 0 };
    std::uint32_t height { 0 };
    bool operator==(const Size&) const = default;
};

struct SizeLimits {
    Size initial;
    Size minimum;
    bool operator==(const SizeLimits&) const = default;
};

// The size a window opens at and the least it can be made, for a work area:
// the opening size shrinks as `fit_to_work_area` shrinks a window, and the
// minimum never exceeds it, so that no minimum holds a window larger than
// its screen.
SizeLimits fit_size_limits(Size initial, Size minimum, Rect work_area);

// The index of the first monitor whose work area holds the window's centre.
std::optional<std::size_t> monitor_holding_centre(Rect window, std::span<const Rect> work_areas);

} // namespace quv::shell

namespace quv::shell {

// The frame a window had before the maximize toggle made it fill its work
// area; one per process, touched only on the main thread.
class SavedFrame {
public:
    // Saves `frame` unless it already fills the work area, so that a frame
    // saved earlier survives a second fill.
    void remember(Rect frame, Rect work_area)
    {
        if (frame != work_area)
            m_frame = frame;
    }
    std::optional<Rect> take() { return std::exchange(m_frame, std::nullopt); }
    bool holds() const { return m_frame.has_value(); }

private:
    std::optional<Rect> m_frame;
};

} // namespace quv::shell
