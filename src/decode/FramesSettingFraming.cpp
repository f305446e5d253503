/*
 * Converts between FramingOptions and the integers of the saved settings. The protocol is stored
 * as its position in kFrameProtocols plus one, with 0 for no framing, and the terminator is packed
 * into 32 bits. Both functions must agree on this layout, and reordering kFrameProtocols would
 * change what saved settings mean.
 */
#include "decode/FramesSettingFraming.h"

namespace {

constexpr std::size_t kStoredTerminatorBytes = 3;

} // namespace

std::optional<FramingOptions> FramingOf(const CFramesSetting& setting) {
    if (setting.FrameProtocol < 1 ||
        setting.FrameProtocol > static_cast<std::int32_t>(kFrameProtocols.size())) {
        return std::nullopt;
    }
    FramingOptions options;
    options.protocol = kFrameProtocols[static_cast<std::size_t>(setting.FrameProtocol - 1)].protocol;
    if (setting.FrameGap >= 1 && static_cast<std::uint32_t>(setting.FrameGap) <= kMaxGapMilliseconds) {
        options.gapMilliseconds = static_cast<std::uint32_t>(setting.FrameGap);
    }
    const auto packed = static_cast<std::uint32_t>(setting.FrameTerminator);
    // The top byte is the count, and byte i sits at bit 8 * i: CR LF is 0x02000A0D. A count
    // outside 1 to 3 leaves the default terminator.
    const std::size_t count = packed >> 24;
    if (count >= 1 && count <= kStoredTerminatorBytes) {
        options.terminator.clear();
        for (std::size_t i = 0; i < count; ++i) {
            options.terminator.push_back(static_cast<std::uint8_t>(packed >> (8 * i)));
        }
    }
    return options;
}

void StoreFraming(const std::optional<FramingOptions>& framing, CFramesSetting& setting) {
    // Clears the protocol only; the saved gap and terminator stay as they were.
    if (!framing) {
        setting.FrameProtocol = 0;
        return;
    }
    for (std::size_t i = 0; i < kFrameProtocols.size(); ++i) {
        if (kFrameProtocols[i].protocol == framing->protocol) {
            setting.FrameProtocol = static_cast<std::int32_t>(i + 1);
        }
    }
    setting.FrameGap = static_cast<std::int32_t>(framing->gapMilliseconds);
    const std::vector<std::uint8_t>& t = framing->terminator;
    // The stored 0 has a count of 0, which FramingOf reads as the default.
    if (t.empty() || t.size() > kStoredTerminatorBytes) {
        setting.FrameTerminator = 0;
        return;
    }
    std::uint32_t packed = static_cast<std::uint32_t>(t.size()) << 24;
    for (std::size_t i = 0; i < t.size(); ++i) {
        packed |= static_cast<std::uint32_t>(t[i]) << (8 * i);
    }
    setting.FrameTerminator = static_cast<std::int32_t>(packed);
}
