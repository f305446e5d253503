#include "providers/serial/SerialFormat.h"

#include "device/ConfigByte.h"

SerialFormat SerialFormat::FromConfigByte(std::uint8_t config) {
    SerialFormat format;
    format.baudRate = ConfigByteBaudRate(config);
    if ((config & kConfigOddParity) != 0) {
        format.parity = Parity::Odd;
    } else if ((config & kConfigEvenParity) != 0) {
        format.parity = Parity::Even;
    }
    format.stopBits = (config & kConfigTwoStopBits) != 0 ? 2 : 1;
    format.dataBits = (config & kConfigSevenDataBits) != 0 ? 7 : 8;
    return format;
}

std::uint64_t SerialFormat::CharacterNanoseconds() const {
    const std::uint64_t bits = 1 + static_cast<std::uint64_t>(dataBits) + (parity != Parity::None ? 1 : 0) +
                               static_cast<std::uint64_t>(stopBits);
    return baudRate > 0 ? bits * 1'000'000'000ULL / static_cast<std::uint64_t>(baudRate) : 0;
}
