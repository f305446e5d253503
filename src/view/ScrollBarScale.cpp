#include "view/ScrollBarScale.h"

#include <algorithm>

namespace {

// position * limit reaches 2^94 for the largest captures.
__extension__ using Wide = unsigned __int128;

} // namespace

ScrollBarScale::ScrollBarScale(std::int64_t maximum, int limit)
    : m_maximum(std::max<std::int64_t>(maximum, 0)), m_limit(std::max(limit, 1)) {}

int ScrollBarScale::BarMaximum() const {
    return static_cast<int>(std::min(m_maximum, m_limit));
}

int ScrollBarScale::ValueOf(std::int64_t position) const {
    const std::int64_t held = std::clamp<std::int64_t>(position, 0, m_maximum);
    if (!IsScaled()) {
        return static_cast<int>(held);
    }
    return static_cast<int>(static_cast<Wide>(held) * static_cast<Wide>(m_limit) /
                            static_cast<Wide>(m_maximum));
}

std::int64_t ScrollBarScale::PositionOf(int value) const {
    const std::int64_t held = std::clamp<std::int64_t>(value, 0, BarMaximum());
    if (!IsScaled()) {
        return held;
    }
    // The least position whose value is `held`: value * maximum / limit rounded up. Each value spans at
    // least one position, as maximum > limit.
    const Wide product = static_cast<Wide>(held) * static_cast<Wide>(m_maximum);
    const auto limit = static_cast<Wide>(m_limit);
    return static_cast<std::int64_t>((product + limit - 1) / limit);
}

std::int64_t ScrollBarScale::PositionFor(int value, std::int64_t current) const {
    return ValueOf(current) == value && current >= 0 && current <= m_maximum ? current : PositionOf(value);
}
