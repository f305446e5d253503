#include "capture/PlacedIndex.h"

#include <algorithm>

std::uint64_t PlacedIndex::operator[](std::uint64_t p) const {
    std::uint64_t high = m_epochs.front().high;
    if (m_epochs.size() > 1) {
        const auto it = std::upper_bound(m_epochs.begin(), m_epochs.end(), p,
                                         [](std::uint64_t v, const Epoch& e) { return v < e.firstPosition; });
        high = std::prev(it)->high;
    }
    return (high << 32) | m_low[p];
}

void PlacedIndex::push_back(std::uint64_t raw) {
    const std::uint64_t high = raw >> 32;
    if (m_epochs.empty() || m_epochs.back().high != high) {
        m_epochs.push_back({m_low.size(), high});
    }
    m_low.push_back(static_cast<std::uint32_t>(raw));
}

void PlacedIndex::clear() {
    m_low.clear();
    m_epochs.clear();
}

std::int64_t PlacedIndex::Find(std::uint64_t raw) const {
    std::uint64_t lo = 0;
    std::uint64_t hi = size();
    while (lo < hi) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        if ((*this)[mid] < raw) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo < size() && (*this)[lo] == raw ? static_cast<std::int64_t>(lo) : -1;
}
