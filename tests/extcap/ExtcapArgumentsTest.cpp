// The command lines Wireshark gives the extcap program, and the ones a user may get wrong.
#include "extcap/ExtcapArguments.h"

#include "device/UserText.h"
#include "extcap/PlainUserText.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Q = ExtcapArguments::Query;

TEST(ExtcapArgumentsTest, WiresharksLinesAreUnderstood) {
    const ExtcapParse listing = ParseExtcapArguments({"--extcap-interfaces", "--extcap-version=4.0"}, false);
    EXPECT_EQ(listing.error, "");
    EXPECT_EQ(listing.arguments.query, Q::Interfaces);

    const ExtcapParse capture =
        ParseExtcapArguments({"--capture", "--extcap-interface", "vantrel-tap", "--fifo",
                              "/tmp/wireshark_extcap_x", "--baud=19200", "--data-bits", "7", "--parity",
                              "even", "--stop-bits", "2", "--protocol", "modbus-ascii", "--tap-txd",
                              "/dev/ttyUSB0", "--tap-rxd=/dev/ttyUSB1", "--extcap-capture-filter", ""},
                             true);
    ASSERT_EQ(capture.error, "");
    const ExtcapArguments& a = capture.arguments;
    EXPECT_EQ(a.query, Q::Capture);
    EXPECT_EQ(a.interface, "vantrel-tap");
    EXPECT_EQ(a.fifo, "/tmp/wireshark_extcap_x");
    EXPECT_EQ(a.setting.BaudRate, 19200);
    EXPECT_EQ(a.setting.DataLegth, 7);
    EXPECT_EQ(a.setting.Parity, 2);
    EXPECT_EQ(a.setting.StopBits, 2);
    ASSERT_TRUE(a.protocol);
    EXPECT_EQ(*a.protocol, FrameProtocol::ModbusAscii);
    EXPECT_EQ(a.tapTxd, "/dev/ttyUSB0");
    EXPECT_EQ(a.tapRxd, "/dev/ttyUSB1");
    EXPECT_EQ(a.captureFilter, "");

    // --capture wins over a question given beside it, and "none" is no protocol.
    const ExtcapParse both =
        ParseExtcapArguments({"--extcap-config", "--capture", "--protocol", "none"}, false);
    EXPECT_EQ(both.arguments.query, Q::Capture);
    EXPECT_FALSE(both.arguments.protocol);
}

TEST(ExtcapArgumentsTest, MistakesAreToldInTheLanguageAsked) {
    struct Case {
        std::vector<std::string> args;
        const char* english; // a part of the English message
        const char* japanese;
    };
    const std::vector<Case> cases = {
        {{"--baud", "12345"}, "--baud: 12345 is not a speed", "--baud: 12345 は"},
        {{"--baud", "96OO"}, "--baud: 96OO is not a speed", "使えない通信速度"},
        {{"--data-bits", "9"}, "--data-bits: give 7 or 8", "7 か 8"},
        {{"--parity", "mark"}, "--parity: give none, odd or even", "none、odd、even"},
        {{"--stop-bits", "1.5"}, "--stop-bits: give 1 or 2", "1 か 2"},
        {{"--protocol", "dnp3"}, "unknown protocol \"dnp3\"", "\"dnp3\" というプロトコルはありません"},
        {{"--fifo"}, "--fifo needs a value", "--fifo には値が必要です"},
        {{"--colour", "red"}, "unknown option --colour", "--colour というオプションはありません"},
        {{"--capture=yes"}, "--capture takes no value", "--capture は値を取りません"},
        {{"vantrel-sim"}, "not an option: vantrel-sim", "オプションではない引数"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        EXPECT_NE(ParseExtcapArguments(c.args, true).error.find(c.english), std::string::npos)
            << ParseExtcapArguments(c.args, true).error;
        EXPECT_NE(ParseExtcapArguments(c.args, false).error.find(c.japanese), std::string::npos)
            << ParseExtcapArguments(c.args, false).error;
    }
}

TEST(ExtcapArgumentsTest, ComposedTextsAreFilledIn) {
    EXPECT_EQ(PlainUserText("plain"), "plain");
    EXPECT_EQ(PlainUserText(
                  usertext::Compose("%1 を開けません: %2", {"/dev/ttyUSB0", usertext::ErrorNumber(ENOENT)})),
              std::string("/dev/ttyUSB0 を開けません: ") + std::strerror(ENOENT));
    EXPECT_EQ(PlainUserText(usertext::Compose("%2 と %1 (100%)", {"a", usertext::Nested("b")})),
              "b と a (100%)");
}

} // namespace
