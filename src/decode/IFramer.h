#pragma once

#include "capture/CaptureWord.h"
#include "decode/FrameEntry.h"
#include "decode/FramingOptions.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// A frame as a framer closes it, with what the transaction matcher needs of a Modbus frame. The Modbus
// RTU framer also puts the head (unit and function) into the entry; the decoder reads an ASCII frame's.
struct ClosedFrame {
    FrameEntry entry;
    std::uint8_t unit = 0;     // Modbus: the address
    std::uint8_t function = 0; // Modbus: the function code as sent (an exception keeps its 0x80 bit)
    bool fitsRequest = false;  // Modbus: the length fits a request of its function
    bool fitsResponse = false; // Modbus: the length fits a response (an exception response included)
};

// Cuts the words of a capture into frames by one rule, word after word in arrival order, across as many
// calls as the words come in. Frames cover the words in order and never overlap; the words between frames
// (pauses, words of no kind) belong to none.
class IFramer {
public:
    virtual ~IFramer() = default;

    // Frames `words`, which follow the words fed before; words[0] has raw index `index`. The frames that
    // close are appended to `closed`, in order.
    virtual void Feed(std::span<const CaptureWord> words, std::uint64_t index,
                      std::vector<ClosedFrame>& closed) = 0;
    // The frame still open after the last word fed, as far as it goes, with kProblemOpen.
    [[nodiscard]] virtual std::optional<ClosedFrame> OpenFrame() const = 0;
    // An idle time at or above which a pause leaves the framer as new (no frame open, nothing carried
    // over), so that words after such a pause can be framed apart; none where no pause does.
    [[nodiscard]] virtual std::optional<std::uint32_t> SyncMilliseconds() const { return std::nullopt; }
    // A new framer of the same rule.
    [[nodiscard]] virtual std::unique_ptr<IFramer> Fresh() const = 0;
};

// The part of `words` (words[0] at raw index `index`) that lies below FrameEntry::kIndexLimit: what a
// framer frames. A frame open at the limit stays open.
[[nodiscard]] inline std::span<const CaptureWord> IndexedWords(std::span<const CaptureWord> words,
                                                               std::uint64_t index) {
    const std::uint64_t room = index < FrameEntry::kIndexLimit ? FrameEntry::kIndexLimit - index : 0;
    return words.first(static_cast<std::size_t>(std::min<std::uint64_t>(words.size(), room)));
}

// The framer of `options.protocol`.
[[nodiscard]] std::unique_ptr<IFramer> MakeFramer(const FramingOptions& options);
