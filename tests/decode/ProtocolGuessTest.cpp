// The protocol the frames pane suggests: the rule whose checks pass for nearly all of a capture's first
// frames, none when the frames are too few or fit no rule, or fit it only in part.
#include "decode/ProtocolGuess.h"

#include "CaptureBuilder.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// Published examples with their check values: a read of three holding registers of unit 0x11 and its
// answer (CRCs 0x8776 and 0xAD49, as in the Modbus serial line guide), the ASCII read of one register of
// unit 1 (LRC 0xFB), two NMEA sentences of the common examples (check sums 47 and 6A).
const std::vector<std::uint8_t> kRtuRequest = {0x11, 0x03, 0x00, 0x6B, 0x00, 0x03, 0x76, 0x87};
const std::vector<std::uint8_t> kRtuResponse = {0x11, 0x03, 0x06, 0xAE, 0x41, 0x56,
                                                0x52, 0x43, 0x40, 0x49, 0xAD};
const std::string kAsciiRequest = ":010300000001FB\r\n";
const std::string kAsciiResponse = ":0103020000FA\r\n";
const std::string kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
const std::string kRmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";

LineTiming Line() {
    LineTiming line;
    line.baudRate = 9600;
    line.bitsPerCharacter = 10;
    return line;
}

void AddRtu(CaptureBuilder& c, int pairs, int badEvery = 0) {
    for (int i = 0; i < pairs; ++i) {
        c.Tx(kRtuRequest).Idle(5);
        std::vector<std::uint8_t> response = kRtuResponse;
        if (badEvery != 0 && i % badEvery == badEvery - 1) {
            response.back() ^= 0x01;
        }
        c.Rx(response).Idle(20);
    }
}

void AddAscii(CaptureBuilder& c, int pairs) {
    for (int i = 0; i < pairs; ++i) {
        c.TxText(kAsciiRequest).Idle(5).RxText(kAsciiResponse).Idle(20);
    }
}

void AddNmea(CaptureBuilder& c, int sentences) {
    for (int i = 0; i < sentences; ++i) {
        c.RxText(i % 2 == 0 ? kGga : kRmc).Idle(100);
    }
}

// Bytes of no protocol in bursts between pauses.
void AddNoise(CaptureBuilder& c, int bursts) {
    std::uint32_t x = 12345;
    for (int i = 0; i < bursts; ++i) {
        std::vector<std::uint8_t> bytes;
        for (int k = 0; k < 9; ++k) {
            x = x * 1103515245U + 12345U;
            bytes.push_back(static_cast<std::uint8_t>(x >> 16));
        }
        c.Rx(bytes).Idle(20);
    }
}

std::optional<FrameProtocol> Guess(const CaptureBuilder& c, std::uint64_t first = 0) {
    const std::optional<ProtocolGuess> guess = GuessProtocol(c.Store(), first, Line());
    return guess ? std::optional<FrameProtocol>(guess->protocol) : std::nullopt;
}

TEST(ProtocolGuessTest, NamesTheRuleWhoseChecksPassForNearlyAllFrames) {
    struct Case {
        const char* name;
        CaptureBuilder capture;
        std::optional<FrameProtocol> expected;
    };
    std::vector<Case> cases;
    const auto add = [&](const char* name, auto fill, std::optional<FrameProtocol> expected) {
        CaptureBuilder c;
        fill(c);
        cases.push_back({name, std::move(c), expected});
    };
    add(
        "modbus rtu", [](CaptureBuilder& c) { AddRtu(c, 20); }, FrameProtocol::ModbusRtu);
    add(
        "rtu, one response in ten with a bad crc", [](CaptureBuilder& c) { AddRtu(c, 20, 10); },
        FrameProtocol::ModbusRtu);
    add(
        "rtu, one response in three with a bad crc", [](CaptureBuilder& c) { AddRtu(c, 20, 3); },
        std::nullopt);
    add(
        "modbus ascii", [](CaptureBuilder& c) { AddAscii(c, 20); }, FrameProtocol::ModbusAscii);
    add(
        "nmea", [](CaptureBuilder& c) { AddNmea(c, 30); }, FrameProtocol::Nmea);
    add(
        "noise", [](CaptureBuilder& c) { AddNoise(c, 40); }, std::nullopt);
    add(
        "rtu and nmea mixed",
        [](CaptureBuilder& c) {
            for (int i = 0; i < 10; ++i) {
                AddRtu(c, 1);
                AddNmea(c, 2);
            }
        },
        std::nullopt);
    add(
        "rtu and noise mixed",
        [](CaptureBuilder& c) {
            for (int i = 0; i < 10; ++i) {
                AddRtu(c, 1);
                AddNoise(c, 2);
            }
        },
        std::nullopt);
    add(
        "too few rtu frames", [](CaptureBuilder& c) { AddRtu(c, 3); }, std::nullopt);
    add(
        "too few nmea sentences", [](CaptureBuilder& c) { AddNmea(c, 5); }, std::nullopt);
    add(
        "nothing", [](CaptureBuilder&) {}, std::nullopt);
    add(
        "idle times only",
        [](CaptureBuilder& c) {
            for (int i = 0; i < 50; ++i) {
                c.Idle(100);
            }
        },
        std::nullopt);
    for (const Case& c : cases) {
        EXPECT_EQ(Guess(c.capture), c.expected) << c.name;
    }
}

TEST(ProtocolGuessTest, LooksAtTheFirstFramesFromTheWordGiven) {
    CaptureBuilder c;
    AddNoise(c, 40);
    const std::uint64_t start = c.words.size();
    AddNmea(c, 30);
    EXPECT_EQ(Guess(c), std::nullopt) << "the noise comes first";
    EXPECT_EQ(Guess(c, start), FrameProtocol::Nmea);
    EXPECT_EQ(Guess(c, c.words.size()), std::nullopt) << "no word from there on";

    // Only the first words count: what comes long after them does not change the guess.
    CaptureBuilder late;
    AddRtu(late, 200);
    AddNoise(late, 2000);
    EXPECT_EQ(Guess(late), FrameProtocol::ModbusRtu);
    const std::optional<ProtocolGuess> guess = GuessProtocol(late.Store(), 0, Line());
    ASSERT_TRUE(guess);
    EXPECT_EQ(guess->frames, kGuessFrames);
    EXPECT_EQ(guess->passed, kGuessFrames);
}

} // namespace
