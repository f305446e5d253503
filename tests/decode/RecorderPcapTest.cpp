// The recorder's pcap, made as the words come, holds the packets the pcap exports write for the same
// words: runs as the pcap export, frames as the pcap of frames, in however many batches the words come.
#include "TempDir.h"
#include "capture/CaptureExport.h"
#include "decode/CFrameExport.h"
#include "decode/CLiveRecords.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr LineTiming kTiming{9600, 10};

CaptureWord Tx(std::uint8_t b, CaptureWord more = 0) {
    return CW_DATA | CW_TXD | more | b;
}
CaptureWord Rx(std::uint8_t b, CaptureWord more = 0) {
    return CW_DATA | more | b;
}

// Runs of both directions, flags, a break, changing control lines, pauses, lines, Modbus and NMEA text,
// and a run longer than a packet holds.
WordStore Words() {
    WordStore words;
    const auto text = [&words](const std::string& s, bool txd, CaptureWord more = 0) {
        for (const char c : s) {
            words.push_back((txd ? Tx : Rx)(static_cast<std::uint8_t>(c), more));
        }
    };
    words.push_back(CW_IDLE | 20);
    text(":010300640002F6\r\n", true);
    words.push_back(CW_IDLE | 5);
    text(":0103040001000AEB\r\n", false, CW_RTX);
    text("AB", true);
    words.push_back(Tx('C', CW_P));
    words.push_back(Tx(0, CW_F));
    text("D\r\n", true, CW_DTR);
    words.push_back(CW_CTS);
    words.push_back(CW_IDLE | 30);
    text("$GPGGA,1*00\r\n", false, CW_CDC | CW_DSR);
    words.push_back(Rx('x', CW_F));
    text(std::string(5000, 'y'), false);
    words.push_back(CW_IDLE | 3);
    text("tail", true);
    return words;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pcap export of `words`, by frames when `framing` is given; times from 1970 as the capture's start.
std::string Exported(const WordStore& words, const std::optional<FramingOptions>& framing) {
    TempDir dir;
    const std::string path = (dir.path() / "export.pcap").string();
    std::optional<CFrameExport> frames;
    ExportOptions options;
    options.format = ExportFormat::Pcap;
    options.range = WholeCapture(words);
    options.timing = kTiming;
    if (framing) {
        frames.emplace(*framing);
        options.frames = &*frames;
    }
    const FileResult result = ExportCapture(path, words, options);
    EXPECT_TRUE(result.ok) << result.Reason();
    return Read(path);
}

// The recorder's pcap of `words` fed `batch` words at a time, started at 1970 as the export counts.
std::string Recorded(const WordStore& words, const std::optional<FramingOptions>& framing,
                     std::size_t batch) {
    std::string out;
    CLiveRecords::FileHeader(out);
    CLiveRecords pcap(kTiming, 0, framing, CLiveRecords::Events::DataOnly);
    std::vector<CaptureWord> all;
    for (std::uint64_t i = 0; i < words.size(); ++i) {
        all.push_back(words[i]);
    }
    for (std::size_t at = 0; at < all.size(); at += batch) {
        pcap.Feed(std::span(all).subspan(at, std::min(batch, all.size() - at)), out);
    }
    pcap.Finish(out);
    return out;
}

TEST(RecorderPcapTest, HoldsThePacketsOfThePcapExports) {
    const WordStore words = Words();
    std::vector<std::pair<const char*, std::optional<FramingOptions>>> framings{{"words", std::nullopt}};
    for (const auto& [name, protocol] :
         std::vector<std::pair<const char*, FrameProtocol>>{{"gap", FrameProtocol::Gap},
                                                            {"lines", FrameProtocol::Lines},
                                                            {"modbus-rtu", FrameProtocol::ModbusRtu},
                                                            {"modbus-ascii", FrameProtocol::ModbusAscii},
                                                            {"nmea", FrameProtocol::Nmea}}) {
        FramingOptions framing;
        framing.protocol = protocol;
        framing.timing = kTiming;
        framings.emplace_back(name, framing);
    }
    for (const auto& [name, framing] : framings) {
        const std::string exported = Exported(words, framing);
        ASSERT_GT(exported.size(), 24U) << name;
        for (const std::size_t batch : {std::size_t{1}, std::size_t{7}, std::size_t{100000}}) {
            EXPECT_EQ(Recorded(words, framing, batch), exported) << name << ", batches of " << batch;
        }
    }
}

} // namespace
