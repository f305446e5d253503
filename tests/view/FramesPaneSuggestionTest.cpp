// The frames pane's suggestion of a protocol, through the real pane: shown after an open or a Start with
// no protocol chosen where the first frames fit one rule, applied only by its button, gone when dismissed.
#include "ViewTestSupport.h"
#include "WaitUntil.h"
#include "decode/Checksums.h"
#include "view/CFramesPane.h"
#include "view/CProtocolSuggestion.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<CaptureWord> RtuWords(int pairs) {
    std::vector<CaptureWord> w;
    const auto add = [&](bool txd, std::vector<std::uint8_t> bytes) {
        const std::uint16_t crc = Crc16Modbus(bytes);
        bytes.push_back(static_cast<std::uint8_t>(crc));
        bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
        for (const std::uint8_t b : bytes) {
            w.push_back(DataWord(b, txd));
        }
        w.push_back(IdleWord(10));
    };
    for (int i = 0; i < pairs; ++i) {
        add(true, {0x11, 0x03, 0x00, 0x6B, 0x00, 0x03});
        add(false, {0x11, 0x03, 0x06, 0xAE, 0x41, 0x56, 0x52, 0x43, 0x40});
    }
    return w;
}

// `lines` lines, the even ones `line` on TXD, the odd ones `answer` (`line` if empty) on RXD.
std::vector<CaptureWord> TextWords(const std::string& line, int lines, const std::string& answer = {}) {
    std::vector<CaptureWord> w;
    for (int i = 0; i < lines; ++i) {
        const bool txd = i % 2 == 0;
        for (const char c : txd || answer.empty() ? line : answer) {
            w.push_back(DataWord(static_cast<std::uint8_t>(c), txd));
        }
        w.push_back(IdleWord(50));
    }
    return w;
}

TEST(FramesPaneSuggestionTest, OffersTheProtocolOfAnOpenedCaptureAndAppliesItOnlyWhenAsked) {
    struct Case {
        const char* name;
        std::vector<CaptureWord> words;
        const char* text; // empty: no suggestion
        int choice;       // of the protocol box once applied
    };
    const std::vector<Case> cases = {
        {"rtu", RtuWords(20), "Modbus RTU と思われます。適用しますか?", 3},
        {"ascii", TextWords(":010300000001FB\r\n", 20, ":0103020000FA\r\n"),
         "Modbus ASCII と思われます。適用しますか?", 4},
        {"nmea", TextWords("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n", 20),
         "NMEA 0183 と思われます。適用しますか?", 5},
        {"plain text", TextWords("hello, world\r\n", 20), "", 0},
        {"too few frames", RtuWords(2), "", 0},
    };
    for (const Case& c : cases) {
        ViewHarness h;
        CFramesPane pane(&h.m_view);
        pane.show();
        h.Load(c.words);
        CProtocolSuggestion* line = pane.Suggestion();
        line->CheckNow();
        QApplication::processEvents();
        if (std::string(c.text).empty()) {
            EXPECT_FALSE(line->isVisible()) << c.name;
            EXPECT_FALSE(line->Offered()) << c.name;
            continue;
        }
        ASSERT_TRUE(line->isVisible()) << c.name;
        EXPECT_EQ(line->Text().toStdString(), c.text) << c.name;
        EXPECT_EQ(pane.ProtocolBox()->currentIndex(), 0) << c.name << ": nothing switches by itself";
        EXPECT_EQ(pane.Model().rowCount(), 0) << c.name;
        int changed = 0;
        QObject::connect(&pane, &CFramesPane::framingChanged, [&] { ++changed; });
        line->ApplyButton()->click();
        EXPECT_EQ(pane.ProtocolBox()->currentIndex(), c.choice) << c.name;
        EXPECT_EQ(changed, 1) << c.name << ": the choice is kept like one made by hand";
        EXPECT_FALSE(line->isVisible()) << c.name;
        pane.Model().Finish();
        EXPECT_GT(pane.Model().rowCount(), 10) << c.name;
        EXPECT_EQ(pane.Model().data(pane.Model().index(0, CFramesModel::kStatus)).toString().toStdString(),
                  "ok")
            << c.name;
    }
}

TEST(FramesPaneSuggestionTest, DismissedOrChosenByHandItStaysAwayUntilTheNextOpenOrStart) {
    ViewHarness h;
    CFramesPane pane(&h.m_view);
    pane.show();
    h.Load(RtuWords(20));
    CProtocolSuggestion* line = pane.Suggestion();
    line->CheckNow();
    ASSERT_TRUE(line->isVisible());
    line->CloseButton()->click();
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(pane.ProtocolBox()->currentIndex(), 0) << "dismissed: nothing applied";
    for (const CaptureWord w : RtuWords(5)) {
        h.m_doc.AppendWord(w);
    }
    line->CheckNow();
    EXPECT_FALSE(line->isVisible()) << "more words do not bring it back";

    // A Start: the words from there on are looked at, as they come.
    line->Watch(h.m_doc.Words().size());
    for (const CaptureWord w :
         TextWords("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n", 20)) {
        h.m_doc.AppendWord(w);
    }
    EXPECT_TRUE(
        WaitUntil([&] { return line->isVisible(); }, kWaitBound, [] { QApplication::processEvents(); }))
        << "the check runs by itself once the words came";
    EXPECT_EQ(line->Offered(), FrameProtocol::Nmea);

    // A protocol chosen by hand takes the line away, and no open brings it while one is chosen.
    pane.ProtocolBox()->setCurrentIndex(2);
    EXPECT_FALSE(line->isVisible());
    h.Load(RtuWords(20));
    line->CheckNow();
    EXPECT_FALSE(line->isVisible());
}

} // namespace
