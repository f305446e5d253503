#include "ExportFixture.h"
#include "Tshark.h"
#include "capture/CTimeEstimator.h"

#include <cstdio>
#include <random>
#include <sstream>

namespace {

// What tshark decodes of each packet: time, event type, the five control lines and the payload.
struct Decoded {
    std::uint64_t microseconds = 0;       // the record's time
    std::uint64_t headerMicroseconds = 0; // the serial header's time
    int event = 0;
    int lines = 0; // CTS, DCD, DSR, RTS, DTR as the bits 0x01 .. 0x10
    std::string payload;
};

// "12.345678000" as microseconds.
std::uint64_t Microseconds(const std::string& seconds) {
    const auto dot = seconds.find('.');
    return std::stoull(seconds.substr(0, dot)) * 1'000'000 + std::stoull(seconds.substr(dot + 1, 6));
}

std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

std::vector<Decoded> ReadWithTshark(const std::string& path) {
    // Without a payload dissector chosen, the bytes reach the data dissector.
    const std::string command = "tshark -n -r '" + path +
                                "' -T fields -E separator=/t -e frame.time_epoch -e rtacser.timestamp "
                                "-e rtacser.eventtype -e rtacser.cts -e rtacser.dcd -e rtacser.dsr "
                                "-e rtacser.rts -e rtacser.dtr -e data.data 2>/dev/null";
    std::vector<Decoded> packets;
    std::istringstream lines(tshark::Run(command));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) {
            fields.push_back(field);
        }
        if (fields.size() < 8) {
            ADD_FAILURE() << "tshark said: " << line;
            continue;
        }
        Decoded d;
        d.microseconds = Microseconds(fields[0]);
        d.headerMicroseconds = Microseconds(fields[1]);
        d.event = std::stoi(fields[2], nullptr, 16);
        for (int k = 0; k < 5; ++k) {
            d.lines |= std::stoi(fields[3 + static_cast<std::size_t>(k)]) != 0 ? 1 << k : 0;
        }
        d.payload = fields.size() > 8 ? FromHex(fields[8]) : std::string();
        packets.push_back(d);
    }
    return packets;
}

using PcapTsharkTest = ExportFixture;

TEST_F(PcapTsharkTest, TsharkReadsEveryByteInOrderWithItsDirectionLinesAndFlags) {
    ASSERT_TRUE(tshark::Installed()) << "tshark is missing: run scripts/install-deps";
    std::minstd_rand random(15);
    CaptureWord lines = 0;
    bool txd = true;
    for (int i = 0; i < 20000; ++i) {
        const unsigned pick = random() % 100;
        if (pick < 3) {
            lines = static_cast<CaptureWord>(random()) & CW_LINE_MASK;
        } else if (pick < 8) {
            txd = !txd;
        }
        if (pick % 17 == 0) {
            Add({CW_IDLE | static_cast<CaptureWord>(random() % 3000)});
        } else if (pick == 50) {
            Add({static_cast<CaptureWord>(random()) & ~(CW_DATA | CW_IDLE)});
        } else {
            const CaptureWord flags = pick == 60 ? CW_P : pick == 61 ? CW_F : pick == 62 ? CW_P | CW_F : 0;
            Add({CW_DATA | (txd ? CW_TXD : 0) | lines | flags | static_cast<CaptureWord>(random() & 0xFF)});
        }
    }
    for (int i = 0; i < 5000; ++i) { // a run longer than a packet holds
        Add({CW_DATA | CW_TXD | 0x55});
    }
    ExportOptions options = Options(ExportFormat::Pcap);
    options.timing = {115200, 10};
    ASSERT_TRUE(ExportCapture(Path("out.pcap"), m_words, options).ok);
    const std::vector<Decoded> decoded = ReadWithTshark(Path("out.pcap"));
    ASSERT_FALSE(decoded.empty()) << "tshark read nothing of " << Path("out.pcap");

    // Every data word, in order, against what tshark read; the flags from the error events before a run.
    CTimeEstimator estimator(options.timing);
    std::size_t packet = 0;
    std::size_t offset = 0;
    int pendingErrors = 0; // 8: parity, 7: framing, seen before the current run
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        const CaptureWord w = m_words[i];
        const std::uint64_t time = estimator.Next(w);
        if (!IsDataWord(w)) {
            continue;
        }
        while (packet < decoded.size() && offset >= decoded[packet].payload.size()) {
            if (decoded[packet].payload.empty()) {
                pendingErrors |= decoded[packet].event == 8 ? 1 : decoded[packet].event == 7 ? 2 : 4;
            } else {
                pendingErrors = 0;
            }
            ++packet;
            offset = 0;
        }
        ASSERT_LT(packet, decoded.size()) << "word " << i << " is missing";
        const Decoded& d = decoded[packet];
        if (offset == 0) {
            EXPECT_EQ(d.microseconds, time) << "word " << i;
            EXPECT_EQ(d.headerMicroseconds, time) << "word " << i;
            const int flags = ((w & CW_P) != 0 ? 1 : 0) | ((w & CW_F) != 0 ? 2 : 0);
            EXPECT_EQ(pendingErrors, flags) << "word " << i;
        }
        EXPECT_EQ(static_cast<unsigned char>(d.payload[offset]), DataByte(w)) << "word " << i;
        EXPECT_EQ(d.event, IsTxd(w) ? 1 : 2) << "word " << i;
        const int expectedLines = ((w & CW_CTS) != 0 ? 0x01 : 0) | ((w & CW_CDC) != 0 ? 0x02 : 0) |
                                  ((w & CW_DSR) != 0 ? 0x04 : 0) | ((w & CW_RTX) != 0 ? 0x08 : 0) |
                                  ((w & CW_DTR) != 0 ? 0x10 : 0);
        EXPECT_EQ(d.lines, expectedLines) << "word " << i;
        ++offset;
    }
    EXPECT_EQ(packet + 1, decoded.size()); // nothing after the last word
}

} // namespace
