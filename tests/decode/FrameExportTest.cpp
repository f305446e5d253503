// The frames CSV and the pcap of frames, written through the export path with a framing rule.
#include "TempDir.h"
#include "Tshark.h"
#include "capture/CaptureExport.h"
#include "capture/ExportFormats.h"
#include "decode/CFrameExport.h"
#include "decode/Checksums.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader =
    "frame,index,last_index,time_s,direction,length,protocol,status,bytes,summary,"
    "unit,function,exception,role,reply_to,response_ms,duration_ms,problems\r\n";

class FrameExportTest : public ::testing::Test {
protected:
    void Idle(std::uint32_t ms) { m_words.push_back(CW_IDLE | ms); }
    void Send(bool txd, const std::vector<std::uint8_t>& bytes, CaptureWord more = 0) {
        for (const std::uint8_t b : bytes) {
            m_words.push_back(CW_DATA | (txd ? CW_TXD : 0) | more | b);
        }
    }
    // An RTU frame: the bytes and their CRC, low byte first.
    void SendRtu(bool txd, std::vector<std::uint8_t> bytes) {
        const std::uint16_t crc = Crc16Modbus(bytes);
        bytes.push_back(static_cast<std::uint8_t>(crc));
        bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
        Send(txd, bytes);
    }
    void SendText(bool txd, const std::string& text) {
        Send(txd, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    // Exports in `format` with `framing` at 9600 baud 8N1; empty when the export failed.
    std::string Export(ExportFormat format, FramingOptions framing,
                       ExportRange range = {0, ~std::uint64_t{0}},
                       std::optional<FrameFilter> filter = std::nullopt) {
        framing.timing = {9600, 10};
        const CFrameExport frames(framing, std::move(filter));
        ExportOptions options;
        options.format = format;
        options.range = range;
        options.timing = framing.timing;
        options.frames = &frames;
        const FileResult result = ExportCapture(Path(), m_words, options);
        EXPECT_TRUE(result.ok) << result.Reason();
        std::ifstream in(Path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    [[nodiscard]] std::string Path() const { return m_dir / "out"; }

    TempDir m_dir;
    WordStore m_words;
};

// Copied from one default: GCC 12 warns wrongly (-Wmaybe-uninitialized) about the default terminator's
// initializer list where it is built inline.
const FramingOptions kDefaultFraming;

FramingOptions Protocol(FrameProtocol protocol) {
    FramingOptions framing = kDefaultFraming;
    framing.protocol = protocol;
    return framing;
}

// A request, its answer 5 ms later, a request answered by an exception, one left unanswered and one the
// capture cuts off: every column, at 9600 baud 8N1 (a character takes 1.041667 ms).
TEST_F(FrameExportTest, ModbusTransactionsFillEveryColumn) {
    Idle(20);
    SendRtu(true, {0x01, 0x03, 0x00, 0x64, 0x00, 0x02});
    Idle(5);
    SendRtu(false, {0x01, 0x03, 0x04, 0x00, 0x2A, 0x01, 0x00});
    Idle(30);
    SendRtu(true, {0x01, 0x03, 0x01, 0x2C, 0x00, 0x01});
    Idle(7);
    Send(false, {0x01, 0x83, 0x02, 0xC0, 0xF1}); // the published exception frame
    Idle(30);
    SendRtu(true, {0x11, 0x06, 0x00, 0x0A, 0x01, 0x00});
    Idle(150);
    SendRtu(true, {0x01, 0x01, 0x00, 0x00, 0x00, 0x08});
    Idle(20);
    Send(true, {0x01, 0x01, 0x00}); // the capture ends inside the next request
    EXPECT_EQ(
        Export(ExportFormat::Frames, Protocol(FrameProtocol::ModbusRtu)),
        std::string(kHeader) +
            "0,1,8,0.020000,TXD,8,modbus-rtu,ok,01 03 00 64 00 02 85 D4,Read Holding Registers 100 x2,1,3,,"
            "request,,,8.333,ok\r\n"
            "1,10,18,0.033333,RXD,9,modbus-rtu,ok,01 03 04 00 2A 01 00 DA 6B,"
            "Read Holding Registers reply 0x002A 0x0100,1,3,,response,0,5.000,9.375,ok\r\n"
            "2,20,27,0.072708,TXD,8,modbus-rtu,ok,01 03 01 2C 00 01 44 3F,Read Holding Registers 300 x1,1,"
            "3,,request,,,8.333,ok\r\n"
            "3,29,33,0.088041,RXD,5,modbus-rtu,ok,01 83 02 C0 F1,"
            "Read Holding Registers exception 2 Illegal Data Address,1,131,2,response,2,7.000,5.209,ok\r\n"
            "4,35,42,0.123250,TXD,8,modbus-rtu,timeout,11 06 00 0A 01 00 AA C8,Write Single Register 10 = "
            "256,17,6,,request,,,8.333,timeout\r\n"
            "5,44,51,0.281583,TXD,8,modbus-rtu,ok,01 01 00 00 00 08 3D CC,Read Coils 0 x8,1,1,,request,,,"
            "8.333,ok\r\n"
            "6,53,55,0.309916,TXD,3,modbus-rtu,open,01 01 00,Read Coils,1,1,,,,,3.125,open\r\n");
}

// With the pane's filter, only the frames it passes are written, with their numbers in the whole capture
// and every column as without it; the pcap of frames takes the filter too.
TEST_F(FrameExportTest, AFilterWritesOnlyTheFramesItPasses) {
    for (int k = 0; k < 6; ++k) {
        const auto unit = static_cast<std::uint8_t>(1 + k % 3);
        SendRtu(true, {unit, 0x03, 0x00, 0x10, 0x00, 0x01});
        Idle(static_cast<std::uint32_t>(k == 4 ? 40 : 4));
        std::vector<std::uint8_t> answer = {unit, 0x03, 0x02, 0x00, static_cast<std::uint8_t>(k)};
        const std::uint16_t crc = Crc16Modbus(answer);
        answer.push_back(static_cast<std::uint8_t>(crc));
        answer.push_back(static_cast<std::uint8_t>(crc >> 8));
        if (k == 2) {
            answer.back() ^= 0x01;
        }
        Send(false, answer);
        Idle(20);
    }
    const FramingOptions rtu = Protocol(FrameProtocol::ModbusRtu);
    const std::string all = Export(ExportFormat::Frames, rtu);
    // The lines of frames `numbers` of the unfiltered export, after the header.
    const auto lines = [&](const std::vector<int>& numbers) {
        std::string out = kHeader;
        for (const int n : numbers) {
            const std::string start = "\r\n" + std::to_string(n) + ",";
            const std::size_t at = all.find(start);
            EXPECT_NE(at, std::string::npos) << n;
            out += all.substr(at + 2, all.find("\r\n", at + 2) - at);
        }
        return out;
    };
    EXPECT_EQ(all, lines({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})) << "no filter: every frame";
    struct Case {
        const char* filter;
        std::vector<int> frames;
    };
    const std::vector<Case> cases = {
        {"rx", {1, 3, 5, 7, 9, 11}},
        {"err", {5}},
        {"unit=2 tx", {2, 8}},
        {"rt>10", {9}},
        {"\"holding registers reply\" unit=1", {1, 7}},
        {"unit=9", {}},
    };
    for (const Case& c : cases) {
        FrameFilter filter;
        ASSERT_FALSE(ParseFrameFilter(c.filter, filter)) << c.filter;
        EXPECT_EQ(Export(ExportFormat::Frames, rtu, {0, ~std::uint64_t{0}}, filter), lines(c.frames))
            << c.filter;
    }
    FrameFilter rx;
    ASSERT_FALSE(ParseFrameFilter("rx", rx));
    const std::string pcapAll = Export(ExportFormat::Pcap, rtu);
    const std::string pcapRx = Export(ExportFormat::Pcap, rtu, {0, ~std::uint64_t{0}}, rx);
    EXPECT_LT(pcapRx.size(), pcapAll.size());
    EXPECT_EQ(pcapRx.find(std::string("\x01\x03\x00\x10", 4)), std::string::npos) << "no request in it";
}

// Framings without Modbus leave its columns empty; a summary with a comma or quote is quoted (RFC 4180);
// NMEA's summary is its fields.
TEST_F(FrameExportTest, OtherProtocolsLeaveTheModbusColumnsEmpty) {
    SendText(false, "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n");
    std::string csv = Export(ExportFormat::Frames, Protocol(FrameProtocol::Nmea));
    EXPECT_EQ(
        csv.substr(csv.find("\r\n") + 2, 140),
        "0,0,66,0.000000,RXD,67,nmea,ok,24 47 50 47 47 41 2C 31 32 33 35 31 39 2C 34 38 30 37 2E 30 33 38 2C "
        "4E 2C 30 31 31 33 31 2E 30 30 30 2C 45 2");
    EXPECT_NE(csv.find(",$GPGGA 123519 4807.038 N 01131.000 E 1 08 0.9 545.4 M 46.9 M"), std::string::npos)
        << csv;
    EXPECT_TRUE(csv.ends_with(",,,,,,,69.791,ok\r\n")) << csv;

    m_words.clear();
    SendText(true, "say \"hi\", then go\r\n");
    csv = Export(ExportFormat::Frames, Protocol(FrameProtocol::Lines));
    EXPECT_NE(csv.find(",lines,ok,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",\"say \"\"hi\"\", then go..\",,,,,,,"), std::string::npos) << csv;
}

// A range writes the frames with a word in it, numbered as in the whole capture.
TEST_F(FrameExportTest, ARangeKeepsTheFramesItTouches) {
    for (int k = 0; k < 4; ++k) {
        SendText(true, "ab");
        Idle(20);
    }
    const std::string csv = Export(ExportFormat::Frames, Protocol(FrameProtocol::Gap), {4, 7});
    EXPECT_EQ(csv.substr(std::string(kHeader).size()),
              "1,3,4,0.022083,TXD,2,gap,ok,61 62,ab,,,,,,,2.083,ok\r\n"
              "2,6,7,0.044166,TXD,2,gap,ok,61 62,ab,,,,,,,2.084,ok\r\n");
}

// One packet per frame to tshark: its direction, its bytes; a flag inside the frame gives the error
// event before it, and a frame longer than a packet holds takes more than one.
TEST_F(FrameExportTest, PcapHasAPacketPerFrame) {
    ASSERT_TRUE(tshark::Installed()) << "tshark is missing: run scripts/install-deps";
    SendText(true, "AB");
    Send(true, {'C'}, CW_P);
    SendText(true, "D");
    Idle(20);
    SendText(false, std::string(5000, 'x'));
    Idle(20);
    SendText(true, "E");
    Export(ExportFormat::Pcap, Protocol(FrameProtocol::Gap));
    const auto packets = tshark::Fields(Path(), "", {"rtacser.eventtype", "data.len", "frame.time_relative"});
    ASSERT_EQ(packets.size(), 5U);
    const std::vector<std::vector<std::string>> expected = {
        {"0x08", "", "0.000000000"},    {"0x01", "4", "0.000000000"}, {"0x02", "4096", "0.024166000"},
        {"0x02", "904", "0.024166000"}, {"0x01", "1", "5.252500000"},
    };
    EXPECT_EQ(packets, expected);
}

TEST_F(FrameExportTest, ACancelledExportWritesNothing) {
    SendText(true, "AB");
    const CFrameExport frames(Protocol(FrameProtocol::Gap));
    ExportOptions options;
    options.format = ExportFormat::Frames;
    options.range = {0, 2};
    options.frames = &frames;
    const FileResult result =
        ExportCapture(Path(), m_words, options, [](std::uint64_t, std::uint64_t) { return false; });
    EXPECT_EQ(result.error, ECANCELED);
    EXPECT_FALSE(fs::exists(Path()));
}

} // namespace
