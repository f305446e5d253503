#include "device/ConfigByte.h"

#include <gtest/gtest.h>

namespace {

struct ConfigCase {
    std::int32_t baud, dataLength, parity, stopBits;
    std::uint8_t expected;
};

CMonitorSetting Setting(const ConfigCase& c) {
    CMonitorSetting s;
    s.BaudRate = c.baud;
    s.DataLegth = c.dataLength;
    s.Parity = c.parity;
    s.StopBits = c.stopBits;
    return s;
}

TEST(ConfigByte, EverySpeedGetsItsCode) {
    const std::int32_t speeds[] = {110,  150,   300,   600,   1200,  2400,  4800,
                                   9600, 19200, 31250, 38400, 57600, 115200};
    for (unsigned code = 0; code < std::size(speeds); ++code) {
        EXPECT_EQ(MakeConfigByte(Setting({speeds[code], 8, 0, 1, 0})), code) << speeds[code];
    }
}

TEST(ConfigByte, FramingBitsAndOddValues) {
    const ConfigCase cases[] = {
        {9600, 8, 0, 1, 0x07},   // the defaults
        {115200, 7, 2, 2, 0xEC}, // seven bits, even parity, two stop bits
        {57600, 8, 1, 1, 0x1B},  // odd parity
        {12345, 8, 0, 1, 0x00},  // unknown speed
        {0, 8, 0, 1, 0x00},      //
        {-9600, 8, 0, 1, 0x00},  //
        {9600, 8, 3, 1, 0x27},   // any parity other than 0 and 1 counts as even
        {9600, 8, -1, 1, 0x27},  //
        {9600, 6, 0, 1, 0x07},   // only 7 data bits set bit 7
        {9600, 8, 0, 0, 0x07},   // only 2 stop bits set bit 6
        {9600, 8, 0, 3, 0x07},   //
        {300, 7, 1, 2, 0xD2},    //
    };
    for (const ConfigCase& c : cases) {
        EXPECT_EQ(MakeConfigByte(Setting(c)), c.expected)
            << c.baud << " " << c.dataLength << " " << c.parity << " " << c.stopBits;
    }
}

} // namespace
