#include "decode/Checksums.h"

#include <array>

namespace {

using CrcTables = std::array<std::array<std::uint16_t, 256>, 8>;

// tables[k][x]: the CRC (from 0) of byte x followed by k zero bytes.
constexpr CrcTables MakeTables() {
    CrcTables tables{};
    for (unsigned x = 0; x < 256; ++x) {
        std::uint16_t crc = static_cast<std::uint16_t>(x);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 1U) != 0 ? (crc >> 1) ^ 0xA001U : crc >> 1);
        }
        tables[0][x] = crc;
    }
    for (unsigned k = 1; k < 8; ++k) {
        for (unsigned x = 0; x < 256; ++x) {
            const std::uint16_t before = tables[k - 1][x];
            tables[k][x] = static_cast<std::uint16_t>((before >> 8) ^ tables[0][before & 0xFFU]);
        }
    }
    return tables;
}

} // namespace

constinit const CrcTables kCrc16ModbusTables = MakeTables();

std::uint16_t Crc16Modbus(std::span<const std::uint8_t> bytes, std::uint16_t crc) {
    for (const std::uint8_t b : bytes) {
        crc = Crc16ModbusByte(crc, b);
    }
    return crc;
}

std::uint8_t ModbusLrc(std::span<const std::uint8_t> bytes) {
    unsigned sum = 0;
    for (const std::uint8_t b : bytes) {
        sum += b;
    }
    return static_cast<std::uint8_t>(-sum);
}

std::uint8_t NmeaChecksum(std::span<const std::uint8_t> characters) {
    std::uint8_t x = 0;
    for (const std::uint8_t c : characters) {
        x ^= c;
    }
    return x;
}
