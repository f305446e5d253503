#pragma once

#include <cstdint>

// The tapped line's framing as the box reads it from the configuration byte.
struct LineFormat {
    std::int32_t baudRate = 9600;
    int dataBits = 8;
    bool parity = false;
    int stopBits = 1;

    [[nodiscard]] static LineFormat FromConfigByte(std::uint8_t config);
    // Start bit, data bits, parity bit and stop bits at the line's speed.
    [[nodiscard]] std::uint64_t CharacterNanoseconds() const;
};
