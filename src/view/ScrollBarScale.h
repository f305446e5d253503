#pragma once

#include <climits>
#include <cstdint>

// The values of a scroll bar, which holds int, for the positions 0..maximum of the view, which are 64-bit
// (a capture can have more display rows than an int counts). A range that fits the bar is taken as it
// stands. A larger one is scaled: value = position * limit / maximum, rounded down, so that value 0 is
// position 0, the largest value the last position, and every value is shown by at least one position.
// Values are then many positions apart, so the bar's own step arithmetic must not move the view: steps
// are made by the view in positions, and only a thumb moved to a value names a place through the scale.
class ScrollBarScale {
public:
    // A `maximum` below 0 (nothing to scroll) has the one value 0. `limit`, at least 1, is the largest
    // value the bar takes.
    explicit ScrollBarScale(std::int64_t maximum, int limit = INT_MAX);

    [[nodiscard]] bool IsScaled() const { return m_maximum > m_limit; }
    [[nodiscard]] int BarMaximum() const;
    // The value that shows `position` (held within 0..maximum).
    [[nodiscard]] int ValueOf(std::int64_t position) const;
    // The first position that `value` (held within 0..BarMaximum()) shows.
    [[nodiscard]] std::int64_t PositionOf(int value) const;
    // Where the bar at `value` puts a view now at `current`: `current` itself while it shows that value
    // (a thumb let go where it was leaves the view where the arrows took it), else PositionOf(value).
    [[nodiscard]] std::int64_t PositionFor(int value, std::int64_t current) const;

private:
    std::int64_t m_maximum;
    std::int64_t m_limit;
};
