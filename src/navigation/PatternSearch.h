#pragma once

#include <cstdint>
#include <optional>
#include <span>

class CVantrelDoc;

// A hit is a raw index d whose word is a data word carrying pattern[0], followed by data words (other
// words passed over) that carry the rest of the pattern in the same direction as word d. Hits whose
// first word has no display row are passed over.
//
// Forward: the hit with the smallest d after `start`; without a start the scan begins before raw 0.
// Backward: the hit with the largest d before `start`; without a start there is nothing before it.
// An empty pattern finds nothing.
[[nodiscard]] std::optional<std::uint64_t> FindPattern(const CVantrelDoc& doc,
                                                       std::span<const std::uint8_t> pattern,
                                                       std::optional<std::uint64_t> start, bool backward);
