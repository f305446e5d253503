#pragma once

#include "decode/FrameProblem.h"

#include <cstdint>

enum class FrameRole : std::uint8_t { None = 0, Request = 1, Response = 2 };

// One frame in the decoder's index, packed into 16 bytes. The frame's bytes stay in the capture: they are
// the data words of its direction from First() to Last(); protocol fields are read from there on demand.
struct FrameEntry {
    static constexpr unsigned kIndexBits = 48;
    static constexpr std::uint64_t kIndexMask = (std::uint64_t{1} << kIndexBits) - 1;
    static constexpr std::uint32_t kMaxBytes = 0xFFFF;
    static constexpr std::uint32_t kMaxSpan = 0xFFFFFFFF;

    std::uint64_t firstAndBytes = 0; // raw index of the first word (48 bits), byte count (16 bits)
    std::uint32_t span = 0;          // raw index of the last word minus that of the first
    std::uint16_t flags = 0;         // problems (12 bits), TXD (bit 12), role (bits 13-14)
    std::uint16_t replyDistance = 0; // a response: how many frames before it its request is; 0: none

    static constexpr unsigned kTxdBit = 12;
    static constexpr unsigned kRoleShift = 13;

    [[nodiscard]] static FrameEntry Make(std::uint64_t first, std::uint64_t last, std::uint32_t bytes,
                                         bool txd, std::uint16_t problems) {
        FrameEntry e;
        e.firstAndBytes = (first & kIndexMask) | (std::uint64_t{bytes} << kIndexBits);
        e.span = static_cast<std::uint32_t>(last - first);
        e.flags = static_cast<std::uint16_t>((problems & kFrameProblemMask) | (txd ? 1U << kTxdBit : 0U));
        return e;
    }

    [[nodiscard]] std::uint64_t First() const { return firstAndBytes & kIndexMask; }
    [[nodiscard]] std::uint64_t Last() const { return First() + span; }
    [[nodiscard]] std::uint32_t ByteCount() const {
        return static_cast<std::uint32_t>(firstAndBytes >> kIndexBits);
    }
    [[nodiscard]] bool Txd() const { return ((flags >> kTxdBit) & 1U) != 0; }
    [[nodiscard]] std::uint16_t Problems() const { return flags & kFrameProblemMask; }
    [[nodiscard]] FrameRole Role() const { return static_cast<FrameRole>((flags >> kRoleShift) & 3U); }

    void AddProblems(std::uint16_t problems) { flags |= problems & kFrameProblemMask; }
    void ClearProblems(std::uint16_t problems) {
        flags = static_cast<std::uint16_t>(flags & ~(problems & kFrameProblemMask));
    }
    void SetRole(FrameRole role) {
        flags = static_cast<std::uint16_t>((flags & ~(3U << kRoleShift)) |
                                           (static_cast<unsigned>(role) << kRoleShift));
    }

    friend bool operator==(const FrameEntry&, const FrameEntry&) = default;
};
static_assert(sizeof(FrameEntry) == 16, "the index costs 16 bytes per frame");
