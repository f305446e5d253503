#pragma once

#include "decode/FrameHead.h"
#include "decode/FrameProblem.h"

#include <cstdint>

enum class FrameRole : std::uint8_t { None = 0, Request = 1, Response = 2 };

// One frame in the decoder's index, packed into 16 bytes. The frame's bytes stay in the capture: they are
// the data words of its direction from First() to Last(); protocol fields are read from there on demand,
// except a Modbus frame's head (unit and function), which the entry holds so that a filter by unit or
// function and the transactions' counts read no word.
struct FrameEntry {
    // Raw indices below kIndexLimit (2^40 words, a 4 TB capture): the framers frame no word from it on.
    static constexpr unsigned kIndexBits = 40;
    static constexpr std::uint64_t kIndexLimit = std::uint64_t{1} << kIndexBits;
    static constexpr std::uint64_t kIndexMask = kIndexLimit - 1;
    static constexpr std::uint32_t kMaxBytes = 0xFFFF;
    // A frame whose last word would lie further than this after its first is closed before that word.
    static constexpr unsigned kSpanBits = 24;
    static constexpr std::uint32_t kMaxSpan = (std::uint32_t{1} << kSpanBits) - 1;

    std::uint64_t firstBytesFunction = 0; // raw index of the first word (40 bits), bytes (16), function (8)
    std::uint32_t spanAndUnit = 0;        // raw index of the last word minus that of the first (24), unit (8)
    std::uint16_t flags = 0;              // problems (12 bits), TXD (bit 12), role (13-14), head known (15)
    std::uint16_t replyDistance = 0;      // a response: how many frames before it its request is; 0: none

    static constexpr unsigned kBytesShift = kIndexBits;
    static constexpr unsigned kFunctionShift = kBytesShift + 16;
    static constexpr unsigned kUnitShift = kSpanBits;
    static constexpr unsigned kTxdBit = 12;
    static constexpr unsigned kRoleShift = 13;
    static constexpr unsigned kHeadBit = 15;

    [[nodiscard]] static FrameEntry Make(std::uint64_t first, std::uint64_t last, std::uint32_t bytes,
                                         bool txd, std::uint16_t problems) {
        FrameEntry e;
        e.firstBytesFunction = (first & kIndexMask) | (std::uint64_t{bytes & kMaxBytes} << kBytesShift);
        e.spanAndUnit = static_cast<std::uint32_t>(last - first) & kMaxSpan;
        e.flags = static_cast<std::uint16_t>((problems & kFrameProblemMask) | (txd ? 1U << kTxdBit : 0U));
        return e;
    }

    [[nodiscard]] std::uint64_t First() const { return firstBytesFunction & kIndexMask; }
    [[nodiscard]] std::uint64_t Last() const { return First() + (spanAndUnit & kMaxSpan); }
    [[nodiscard]] std::uint32_t ByteCount() const {
        return static_cast<std::uint32_t>(firstBytesFunction >> kBytesShift) & kMaxBytes;
    }
    [[nodiscard]] bool Txd() const { return ((flags >> kTxdBit) & 1U) != 0; }
    [[nodiscard]] std::uint16_t Problems() const { return flags & kFrameProblemMask; }
    [[nodiscard]] FrameRole Role() const { return static_cast<FrameRole>((flags >> kRoleShift) & 3U); }
    [[nodiscard]] FrameHead Head() const {
        if (((flags >> kHeadBit) & 1U) == 0) {
            return {};
        }
        return FrameHead{static_cast<std::uint8_t>(spanAndUnit >> kUnitShift),
                         static_cast<std::uint8_t>(firstBytesFunction >> kFunctionShift), true};
    }

    void AddProblems(std::uint16_t problems) { flags |= problems & kFrameProblemMask; }
    void ClearProblems(std::uint16_t problems) {
        flags = static_cast<std::uint16_t>(flags & ~(problems & kFrameProblemMask));
    }
    void SetRole(FrameRole role) {
        flags = static_cast<std::uint16_t>((flags & ~(3U << kRoleShift)) |
                                           (static_cast<unsigned>(role) << kRoleShift));
    }
    // An unknown head clears the one held.
    void SetHead(const FrameHead& head) {
        const std::uint8_t unit = head.known ? head.unit : 0;
        const std::uint8_t function = head.known ? head.function : 0;
        firstBytesFunction = (firstBytesFunction & ~(std::uint64_t{0xFF} << kFunctionShift)) |
                             (std::uint64_t{function} << kFunctionShift);
        spanAndUnit = (spanAndUnit & kMaxSpan) | (std::uint32_t{unit} << kUnitShift);
        flags = static_cast<std::uint16_t>((flags & ~(1U << kHeadBit)) | (head.known ? 1U << kHeadBit : 0U));
    }

    friend bool operator==(const FrameEntry&, const FrameEntry&) = default;
};
static_assert(sizeof(FrameEntry) == 16, "the index costs 16 bytes per frame");
static_assert(kFrameProblemMask < (1U << FrameEntry::kTxdBit), "the problems fit below the TXD bit");
