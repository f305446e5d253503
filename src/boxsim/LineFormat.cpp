#include "boxsim/LineFormat.h"

#include <array>

namespace {

constexpr std::array<std::int32_t, 13> kSpeeds{110,  150,   300,   600,   1200,  2400,  4800,
                                               9600, 19200, 31250, 38400, 57600, 115200};

} // namespace

LineFormat LineFormat::FromConfigByte(std::uint8_t config) {
    LineFormat format;
    const unsigned code = config & 0x0FU;
    // The host never sends codes 13 to 15; the box falls back to its slowest speed.
    format.baudRate = code < kSpeeds.size() ? kSpeeds[code] : kSpeeds[0];
    format.parity = (config & 0x30U) != 0;
    format.stopBits = (config & 0x40U) != 0 ? 2 : 1;
    format.dataBits = (config & 0x80U) != 0 ? 7 : 8;
    return format;
}

std::uint64_t LineFormat::CharacterNanoseconds() const {
    const std::uint64_t bits =
        1U + static_cast<unsigned>(dataBits) + (parity ? 1U : 0U) + static_cast<unsigned>(stopBits);
    return bits * 1'000'000'000ULL / static_cast<std::uint64_t>(baudRate);
}
