#include "boxsim/LineFormat.h"

#include "device/ConfigByte.h"

LineFormat LineFormat::FromConfigByte(std::uint8_t config) {
    LineFormat format;
    const unsigned code = config & 0x0FU;
    // The host never sends codes 13 to 15; the box falls back to its slowest speed.
    format.baudRate = code < kSpeedCodes.size() ? kSpeedCodes[code] : kSpeedCodes[0];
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
