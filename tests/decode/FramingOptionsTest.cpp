// The option parser the command line hands --protocol, --gap and --terminator to.
#include "decode/FramingOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using Code = FramingOptionError::Code;

TEST(FramingOptions, Protocols) {
    // Goes through the table itself, so a protocol added there is tested without a change here.
    for (const auto& info : kFrameProtocols) {
        FrameProtocol p = FrameProtocol::Gap;
        EXPECT_FALSE(ParseProtocol(info.name, p)) << info.name;
        EXPECT_EQ(p, info.protocol);
    }
    // Names match in any letter case, but only as a whole: "modbus" begins two of them and is
    // still refused.
    FrameProtocol p = FrameProtocol::Gap;
    EXPECT_FALSE(ParseProtocol("Modbus-RTU", p));
    EXPECT_EQ(p, FrameProtocol::ModbusRtu);
    const auto error = ParseProtocol("modbus", p);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, Code::UnknownProtocol);
    EXPECT_THAT(error->Message(true), ::testing::HasSubstr("\"modbus\""));
    // This form of the message lists the names in a fixed order, so a new or renamed protocol
    // needs this text changed too.
    EXPECT_THAT(error->Message(true), ::testing::HasSubstr("gap, lines, modbus-rtu, modbus-ascii, nmea"));
    EXPECT_THAT(error->Message(), ::testing::HasSubstr("\"modbus\""));
}

TEST(FramingOptions, Gaps) {
    struct Case {
        const char* text;
        std::optional<Code> error;
        std::uint32_t value;
    };
    // Spaces around the number are allowed, anything else beside the digits is not. 16777215 is
    // the largest gap taken and one more is too large. The 23-digit row exceeds 64 bits and must
    // still report too large, not wrap round to a valid gap or pass as no number.
    const Case cases[] = {
        {"1", std::nullopt, 1},
        {"16777215", std::nullopt, 16777215},
        {" 20 ", std::nullopt, 20},
        {"0", Code::GapZero, 0},
        {"000", Code::GapZero, 0},
        {"16777216", Code::GapTooLarge, 0},
        {"99999999999999999999999", Code::GapTooLarge, 0},
        {"", Code::GapNotNumber, 0},
        {"-5", Code::GapNotNumber, 0},
        {"10ms", Code::GapNotNumber, 0},
        {"1.5", Code::GapNotNumber, 0},
    };
    for (const Case& c : cases) {
        std::uint32_t ms = 0;
        const auto error = ParseGap(c.text, ms);
        // Reduces the error to its code, so one comparison covers both a missing error and a wrong
        // one.
        EXPECT_EQ(error ? std::optional<Code>(error->code) : std::nullopt, c.error) << c.text;
        if (!c.error) {
            EXPECT_EQ(ms, c.value) << c.text;
        } else {
            EXPECT_FALSE(error->Message(true).empty());
            EXPECT_FALSE(error->Message(false).empty());
        }
    }
}

TEST(FramingOptions, Terminators) {
    struct Case {
        const char* text;
        std::optional<Code> error;
        std::vector<std::uint8_t> bytes;
    };
    // Names and hex digits read in any letter case, with spaces or commas between bytes and an
    // optional 0x. Separators alone count as empty. "ETX" is no known name, so it is read as hex
    // and fails at the T. "0D0" leaves half a byte over, and the last row holds 17 bytes, 00 to 10
    // hex, which is too many.
    const Case cases[] = {
        {"CRLF", std::nullopt, {0x0D, 0x0A}},
        {"cr lf", std::nullopt, {0x0D, 0x0A}},
        {"CR", std::nullopt, {0x0D}},
        {"lf", std::nullopt, {0x0A}},
        {"0D0A", std::nullopt, {0x0D, 0x0A}},
        {"0d 0a", std::nullopt, {0x0D, 0x0A}},
        {"0x10,0x03", std::nullopt, {0x10, 0x03}},
        {"7E", std::nullopt, {0x7E}},
        {"", Code::TerminatorEmpty, {}},
        {" , ", Code::TerminatorEmpty, {}},
        {"0G", Code::TerminatorBadDigit, {}},
        {"ETX", Code::TerminatorBadDigit, {}},
        {"0D0", Code::TerminatorOddDigits, {}},
        {"000102030405060708090A0B0C0D0E0F10", Code::TerminatorTooLong, {}},
    };
    for (const Case& c : cases) {
        // 0xEE is in none of the expected terminators, so a good value must replace the old bytes,
        // not add to them, and a bad one must leave exactly this byte.
        std::vector<std::uint8_t> bytes{0xEE};
        const auto error = ParseTerminator(c.text, bytes);
        EXPECT_EQ(error ? std::optional<Code>(error->code) : std::nullopt, c.error) << c.text;
        if (!c.error) {
            EXPECT_EQ(bytes, c.bytes) << c.text;
        } else {
            EXPECT_EQ(bytes, std::vector<std::uint8_t>{0xEE}) << "a bad value leaves the option as it was";
        }
    }
}

} // namespace
