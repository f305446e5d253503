#pragma once

#include <array>
#include <cstdint>
#include <span>

// The check sums of the protocols the decoder knows.

// CRC-16/MODBUS: reflected polynomial 0x8005 (0xA001), initial value 0xFFFF, no final XOR. The frame
// carries it low byte first, so the CRC over a whole frame including its check sum is 0.
inline constexpr std::uint16_t kCrc16ModbusInit = 0xFFFF;
[[nodiscard]] std::uint16_t Crc16Modbus(std::span<const std::uint8_t> bytes,
                                        std::uint16_t crc = kCrc16ModbusInit);
// kCrc16ModbusTables[k][x]: the CRC (from 0) of byte x followed by k zero bytes, for eight bytes at a time.
extern const std::array<std::array<std::uint16_t, 256>, 8> kCrc16ModbusTables;
[[nodiscard]] inline const std::uint16_t* Crc16ModbusTable(unsigned zeros) {
    return kCrc16ModbusTables[zeros & 7U].data();
}
// One byte more.
[[nodiscard]] inline std::uint16_t Crc16ModbusByte(std::uint16_t crc, std::uint8_t byte) {
    return static_cast<std::uint16_t>((crc >> 8) ^ kCrc16ModbusTables[0][(crc ^ byte) & 0xFFU]);
}

// Modbus ASCII's LRC: the two's complement of the 8-bit sum of the bytes (address, function, data).
[[nodiscard]] std::uint8_t ModbusLrc(std::span<const std::uint8_t> bytes);

// NMEA 0183: the XOR of the characters between '$' (or '!') and '*', both excluded.
[[nodiscard]] std::uint8_t NmeaChecksum(std::span<const std::uint8_t> characters);
