// The framings of text and of pauses: gap, lines, Modbus ASCII, NMEA 0183.
#include "DecodeFixture.h"
#include "decode/FrameBytes.h"
#include "decode/ModbusFields.h"
#include "decode/NmeaFields.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

struct Case {
    const char* what;
    CaptureBuilder capture;
    std::vector<std::string> frames;
};

void Check(const FramingOptions& options, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_THAT(Decode(options, c.capture), ElementsAreArray(c.frames)) << c.what;
    }
}

TEST(GapFraming, PausesAndTurnsEndFrames) {
    FramingOptions options = Options(FrameProtocol::Gap);
    options.gapMilliseconds = 10;
    Check(options, {
                       {"a pause of the gap ends a frame, a shorter one does not",
                        CaptureBuilder().TxText("AB").Idle(9).TxText("C").Idle(10).TxText("D").Idle(50),
                        {"3 ok tx", "1 ok tx"}},
                       {"a change of direction ends a frame",
                        CaptureBuilder().TxText("AB").RxText("CD").Idle(10),
                        {"2 ok tx", "2 ok rx"}},
                       {"the capture ends inside a frame",
                        CaptureBuilder().TxText("AB").Idle(10).RxText("C"),
                        {"2 ok tx", "1 open rx"}},
                       {"a flagged byte", CaptureBuilder().Tx({0x41}, CW_F).Idle(10), {"1 flag tx"}},
                       {"words of no kind inside belong to the frame",
                        CaptureBuilder().TxText("A").Word(0x00000000).TxText("B").Idle(10),
                        {"2 ok tx"}},
                   });
}

TEST(LineFraming, TerminatorsAndTurnsEndFrames) {
    Check(
        Options(FrameProtocol::Lines),
        {
            {"CR LF ends a line, a lone CR does not",
             CaptureBuilder().TxText("OK\r\nA\rB\r\n"),
             {"4 ok tx", "5 ok tx"}},
            {"a change of direction", CaptureBuilder().TxText("AT").RxText("OK\r\n"), {"2 ok tx", "4 ok rx"}},
            {"pauses do not end lines", CaptureBuilder().TxText("A").Idle(500).TxText("B\r\n"), {"4 ok tx"}},
            {"open at the end", CaptureBuilder().TxText("AB"), {"2 open tx"}},
        });
    FramingOptions etx = Options(FrameProtocol::Lines);
    etx.terminator = {0x10, 0x03};
    Check(etx, {{"DLE ETX",
                 CaptureBuilder().Tx({0x02, 0x41, 0x10, 0x03, 0x02, 0x10, 0x10, 0x03}),
                 {"4 ok tx", "4 ok tx"}}});
}

TEST(ModbusAsciiFraming, FramesAndTheirChecks) {
    Check(Options(FrameProtocol::ModbusAscii),
          {
              {"the published request and a reply",
               CaptureBuilder().TxText(":F7031389000A60\r\n").RxText(":F70302000004\r\n"),
               {"17 ok request tx", "15 ok response rx <-0"}},
              {"a wrong LRC", CaptureBuilder().TxText(":F7031389000A61\r\n"), {"17 crc tx"}},
              {"characters before the colon are noise",
               CaptureBuilder().TxText("xy:F7031389000A60\r\n"),
               {"2 noise tx", "17 ok request tx"}},
              {"a new colon cuts a frame short",
               CaptureBuilder().TxText(":F703:F7031389000A60\r\n"),
               {"5 cut tx", "17 ok request tx"}},
              {"a character that is no hexadecimal digit",
               CaptureBuilder().TxText(":F7031389000G60\r\n"),
               {"17 short+format tx"}},
              {"LF without CR", CaptureBuilder().TxText(":F7031389000A60\n"), {"16 format tx"}},
              {"too short", CaptureBuilder().TxText(":F7\r\n"), {"5 short tx"}},
              {"open at the end", CaptureBuilder().TxText(":F70313"), {"7 open tx"}},
          });
}

TEST(ModbusAsciiFraming, Fields) {
    const std::string text = ":F7031389000A60\r\n";
    const ModbusFields f = DecodeModbusFields(
        FrameProtocol::ModbusAscii, std::vector<std::uint8_t>(text.begin(), text.end()), FrameRole::Request);
    EXPECT_EQ(f.unit, 0xF7);
    EXPECT_EQ(f.function, 3);
    EXPECT_EQ(f.address, 0x1389);
    EXPECT_EQ(f.quantity, 10);
    EXPECT_EQ(f.Summary(), "Read Holding Registers 5001 x10");
}

TEST(NmeaFraming, SentencesAndTheirChecks) {
    const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
    const std::string rmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
    const std::string ais = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C\r\n";
    Check(Options(FrameProtocol::Nmea),
          {
              {"classic sentences",
               CaptureBuilder().RxText(gga).RxText(rmc).RxText(ais),
               {std::to_string(gga.size()) + " ok rx", std::to_string(rmc.size()) + " ok rx",
                std::to_string(ais.size()) + " ok rx"}},
              {"a wrong check sum",
               CaptureBuilder().RxText("$GPGLL,4916.45,N,12311.12,W,225444,A,*1E\r\n"),
               {"42 crc rx"}},
              {"no check sum",
               CaptureBuilder().RxText("$GPGLL,4916.45,N,12311.12,W,225444,A,\r\n"),
               {"39 format rx"}},
              {"noise before a sentence",
               CaptureBuilder().RxText("\r\n$GPGLL,4916.45,N,12311.12,W,225444,A,*1D\r\n"),
               {"2 noise rx", "42 ok rx"}},
              {"longer than 82 characters",
               CaptureBuilder().RxText("$GPXXX," + std::string(90, 'A') + "*00\r\n"),
               {"82 long rx", "20 open+noise rx"}},
              {"a new start cuts a sentence short",
               CaptureBuilder().RxText("$GPGG$GPGLL,4916.45,N,12311.12,W,225444,A,*1D\r\n"),
               {"5 cut rx", "42 ok rx"}},
              {"open at the end", CaptureBuilder().RxText("$GPGLL,49"), {"9 open rx"}},
          });
}

TEST(NmeaFraming, Fields) {
    struct Case {
        std::string sentence;
        const char* talker;
        const char* type;
        const char* summary;
    };
    const Case cases[] = {
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n", "GP", "RMC",
         "$GPRMC 123519 A 4807.038 N 01131.000 E 022.4 084.4 230394 003.1 W"},
        {"!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C\r\n", "AI", "VDM",
         "!AIVDM 1 1  B 177KQJ5000G?tO`K>RA1wUbN0TKH 0"},
        {"$PGRME,15.0,M,45.0,M,25.0,M*1C\r\n", "P", "GRME", "$PGRME 15.0 M 45.0 M 25.0 M"},
    };
    for (const Case& c : cases) {
        const NmeaFields f =
            DecodeNmeaFields(std::vector<std::uint8_t>(c.sentence.begin(), c.sentence.end()));
        EXPECT_EQ(f.talker, c.talker);
        EXPECT_EQ(f.sentenceType, c.type);
        EXPECT_EQ(f.summary, c.summary);
    }
}

} // namespace
