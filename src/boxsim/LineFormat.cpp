/*
 * Turns the bits of the configuration byte into line framing and works out how long one character
 * takes.
 */
#include "boxsim/LineFormat.h"

#include "device/ConfigByte.h"

LineFormat LineFormat::FromConfigByte(std::uint8_t config) {
    LineFormat format;
    format.baudRate = ConfigByteBaudRate(config);
    format.parity = (config & (kConfigOddParity | kConfigEvenParity)) != 0;
    format.stopBits = (config & kConfigTwoStopBits) != 0 ? 2 : 1;
    format.dataBits = (config & kConfigSevenDataBits) != 0 ? 7 : 8;
    return format;
}

std::uint64_t LineFormat::CharacterNanoseconds() const {
    const std::uint64_t bits =
        1U + static_cast<unsigned>(dataBits) + (parity ? 1U : 0U) + static_cast<unsigned>(stopBits);
    // Rounded down to whole nanoseconds: 8 data bits, no parity and 1 stop bit at 9600 baud are 10
    // bits, or 1041666 ns.
    return bits * 1'000'000'000ULL / static_cast<std::uint64_t>(baudRate);
}
