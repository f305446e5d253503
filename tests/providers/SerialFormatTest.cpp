// The configuration byte as the settings of a serial port.
#include "providers/serial/SerialFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(SerialFormat, FromTheConfigurationByte) {
    using P = SerialFormat::Parity;
    struct Case {
        std::uint8_t config;
        SerialFormat format;
    };
    const Case cases[] = {
        {0x07, {9600, 8, P::None, 1}},  {0xEC, {115200, 7, P::Even, 2}}, {0x1B, {57600, 8, P::Odd, 1}},
        {0x09, {31250, 8, P::None, 1}}, {0x00, {110, 8, P::None, 1}},    {0x30, {110, 8, P::Odd, 1}},
        {0x0F, {110, 8, P::None, 1}}, // a code beyond the table: never sent, taken as code 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SerialFormat::FromConfigByte(c.config), c.format) << int{c.config};
    }
    // 10 bits at 115200 baud; 12 bits (start, 8, parity, 2 stop) at 9600.
    EXPECT_EQ(SerialFormat::FromConfigByte(0x0C).CharacterNanoseconds(), 86'805U);
    EXPECT_EQ((SerialFormat{9600, 8, P::Odd, 2}).CharacterNanoseconds(), 1'250'000U);
}

} // namespace
