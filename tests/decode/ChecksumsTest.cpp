// The check sums against published values: the CRC catalogue's check value and example frames from the
// protocols' own documents and the classic NMEA examples.
#include "decode/Checksums.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(Checksums, Crc16ModbusCheckValue) {
    EXPECT_EQ(Crc16Modbus(Bytes("123456789")), 0x4B37);
}

TEST(Checksums, Crc16ModbusOfPublishedFrames) {
    struct Case {
        std::vector<std::uint8_t> frame; // ending in its CRC, low byte first
    };
    const Case cases[] = {
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD}},
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}},
    };
    for (const auto& c : cases) {
        const std::span<const std::uint8_t> body(c.frame.data(), c.frame.size() - 2);
        const std::uint16_t crc = Crc16Modbus(body);
        EXPECT_EQ(crc & 0xFF, c.frame[c.frame.size() - 2]);
        EXPECT_EQ(crc >> 8, c.frame.back());
        EXPECT_EQ(Crc16Modbus(c.frame), 0) << "a whole frame leaves no remainder";
    }
}

TEST(Checksums, SlicingTablesAgreeWithByteSteps) {
    // Table k is one byte followed by k zeros.
    for (unsigned k = 0; k < 8; ++k) {
        for (unsigned x = 0; x < 256; x += 17) {
            std::vector<std::uint8_t> bytes(k + 1, 0);
            bytes[0] = static_cast<std::uint8_t>(x);
            EXPECT_EQ(Crc16ModbusTable(k)[x], Crc16Modbus(bytes, 0)) << k << " " << x;
        }
    }
}

TEST(Checksums, ModbusLrcOfPublishedFrame) {
    // ":F7031389000A60" CR LF: unit 0xF7 reads ten registers from 0x1389; LRC 0x60.
    EXPECT_EQ(ModbusLrc(std::vector<std::uint8_t>{0xF7, 0x03, 0x13, 0x89, 0x00, 0x0A}), 0x60);
    EXPECT_EQ(ModbusLrc(std::vector<std::uint8_t>{}), 0x00);
}

TEST(Checksums, NmeaChecksumOfClassicSentences) {
    struct Case {
        std::string body; // between the start character and '*'
        std::uint8_t checksum;
    };
    const Case cases[] = {
        {"GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", 0x47},
        {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", 0x6A},
        {"GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1", 0x39},
        {"GPGLL,4916.45,N,12311.12,W,225444,A,", 0x1D},
        {"AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0", 0x5C},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NmeaChecksum(Bytes(c.body)), c.checksum) << c.body;
    }
}

} // namespace
