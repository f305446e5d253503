// The summary of gap and lines frames: the bytes as text in the grid's display code, control characters
// by the grid's names; the pane's summaries follow the display code, Modbus summaries stay as decoded.
#include "view/FrameBytesText.h"

#include "ViewTestSupport.h"
#include "decode/Checksums.h"
#include "view/CFramesModel.h"
#include "view/CFramesPane.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string Text(DisplayCode code, const std::vector<std::uint8_t>& bytes) {
    const CDisplayCodes codes;
    return FrameBytesText(codes, code, bytes).toStdString();
}

TEST(FrameBytesTextTest, ShowsTheBytesInEachDisplayCode) {
    struct Case {
        DisplayCode code;
        std::vector<std::uint8_t> bytes;
        std::string text;
    };
    const std::vector<Case> cases = {
        {DisplayCode::Ascii, {'O', 'K', ' ', '1', '\r', '\n'}, "OK 1‹CR›‹LF›"},
        {DisplayCode::Ascii, {0x00, 0x1B, 0x7F, 0x5C, 0xB1}, "‹NU›‹EC›‹DT›＼·"},
        {DisplayCode::Jis8, {0xB1, 0xB2, 0xA1, 0x0D}, "ｱｲ。‹CR›"},
        // EBCDIC: "AB", its space and its CR and LF (0x0D, 0x25), then a byte without a character.
        {DisplayCode::Ebcdic, {0xC1, 0xC2, 0x40, 0x0D, 0x25, 0x30}, "AB ‹CR›‹LF›·"},
        {DisplayCode::Ebcdik, {0x81, 0xF1}, "ｱ1"},
        {DisplayCode::Hexadecimal, {0x41, 0x0D}, "0x41 0x d"},
        {DisplayCode::Decimal, {65, 13}, "65 13"},
        {DisplayCode::Binary, {0x41}, "01000001"},
        {DisplayCode::Ascii, {}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.code, c.bytes), c.text) << static_cast<int>(c.code);
    }
    const std::vector<std::uint8_t> longLine(kFrameTextBytes + 1, 'x');
    EXPECT_EQ(Text(DisplayCode::Ascii, longLine), std::string(kFrameTextBytes, 'x') + "…");
}

TEST(FrameBytesTextTest, ThePanesSummariesFollowTheDisplayCode) {
    ViewHarness h;
    std::vector<CaptureWord> words;
    for (const std::uint8_t b : {0xC1, 0xC2, 0x0D, 0x0A}) {
        words.push_back(DataWord(b, true));
    }
    h.Load(words);
    CFramesPane pane(&h.m_view);
    FramingOptions lines;
    lines.protocol = FrameProtocol::Lines;
    pane.SetFraming(lines);
    pane.Model().Finish();
    const auto summary = [&] {
        return pane.Model().data(pane.Model().index(0, CFramesModel::kSummary)).toString().toStdString();
    };
    h.m_options.SetViewText(DisplayCode::Jis8);
    EXPECT_EQ(summary(), "ﾁﾂ‹CR›‹LF›");
    h.m_options.SetViewText(DisplayCode::Ebcdic);
    EXPECT_EQ(summary(), "AB‹CR›‹RT›") << "0x0A is RT in EBCDIC";
    h.m_options.SetViewText(DisplayCode::Hexadecimal);
    EXPECT_EQ(summary(), "0xc1 0xc2 0x d 0x a");

    // A Modbus frame's summary is its decode in every display code.
    std::vector<std::uint8_t> request = {0x01, 0x03, 0x00, 0x64, 0x00, 0x02};
    const std::uint16_t crc = Crc16Modbus(request);
    request.push_back(static_cast<std::uint8_t>(crc));
    request.push_back(static_cast<std::uint8_t>(crc >> 8));
    words.clear();
    for (const std::uint8_t b : request) {
        words.push_back(DataWord(b, true));
    }
    words.push_back(IdleWord(20));
    h.Load(words);
    FramingOptions rtu;
    rtu.protocol = FrameProtocol::ModbusRtu;
    pane.SetFraming(rtu);
    pane.Model().Finish();
    const std::string hex = summary();
    h.m_options.SetViewText(DisplayCode::Ebcdik);
    EXPECT_EQ(summary(), hex);
    EXPECT_NE(hex.find("Read Holding Registers 100 x2"), std::string::npos) << hex;
}

} // namespace
