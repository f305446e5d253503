// Decoding in pieces, in slices with a deadline and on threads gives the frames of one decode of the whole.
#include "DecodeFixture.h"
#include "decode/CFrameReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>

namespace {

// Polls of four units with replies, damaged and lost replies, exceptions and pauses of any length, on
// one lane or two.
CaptureBuilder Traffic(std::size_t words, bool oneLane, unsigned seed, unsigned lostOneIn) {
    CaptureBuilder c;
    std::mt19937 random(seed);
    while (c.words.size() < words) {
        const auto unit = static_cast<std::uint8_t>(random() % 5);
        const auto count = static_cast<std::uint8_t>(1 + random() % 6);
        const bool exception = random() % 20 == 0;
        std::vector<std::uint8_t> request = Rtu({unit, 0x03, 0x00, 0x10, 0x00, count});
        std::vector<std::uint8_t> reply{unit, static_cast<std::uint8_t>(exception ? 0x83 : 0x03)};
        reply.push_back(exception ? 0x02 : static_cast<std::uint8_t>(2 * count));
        for (unsigned r = 0; !exception && r < 2U * count; ++r) {
            reply.push_back(static_cast<std::uint8_t>(random()));
        }
        reply = Rtu(reply);
        if (random() % 30 == 0) {
            reply[random() % reply.size()] ^= 0x20;
        }
        c.Tx(request);
        c.Idle(static_cast<std::uint32_t>(random() % 6));
        if (random() % lostOneIn != 0) {
            oneLane ? c.Tx(reply) : c.Rx(reply);
        }
        c.Idle(static_cast<std::uint32_t>(random() % 40));
    }
    return c;
}

std::vector<FrameEntry> Entries(const CFrameDecoder& d) {
    std::vector<FrameEntry> entries;
    for (std::uint64_t i = 0; i < d.FrameCount(); ++i) {
        entries.push_back(d.Entry(i));
    }
    return entries;
}

TEST(Incremental, PiecesSlicesAndThreadsGiveTheSameFrames) {
    // Replies lost now and then, or every other one: the threads' slices then begin between a request
    // and its reply, or after requests that are never answered.
    const struct {
        bool oneLane;
        unsigned lostOneIn;
    } kinds[] = {{false, 25}, {true, 25}, {true, 2}};
    for (const auto& [oneLane, lostOneIn] : kinds) {
        const WordStore words =
            Traffic(CFrameDecoder::kParallelWords + 100000, oneLane, oneLane ? 7 : 8, lostOneIn).Store();
        CFrameDecoder whole(Options(FrameProtocol::ModbusRtu, 19200));
        whole.SetThreads(4); // on threads even where this process may use one processor only
        whole.DecodeTo(words, words.size());

        CFrameDecoder pieces(Options(FrameProtocol::ModbusRtu, 19200));
        for (std::uint64_t end = 0; end < words.size();) {
            end = std::min<std::uint64_t>(words.size(), end + 1 + end % 999983);
            pieces.DecodeTo(words, end);
        }
        ASSERT_EQ(pieces.FrameCount(), whole.FrameCount());
        EXPECT_TRUE(Entries(pieces) == Entries(whole)) << "one lane: " << oneLane;

        CFrameDecoder sliced(Options(FrameProtocol::ModbusRtu, 19200));
        int calls = 0;
        // Short of the threads' threshold, a past deadline still frames a piece per call.
        while (sliced.DecodedTo() < words.size()) {
            const std::uint64_t to = std::min<std::uint64_t>(words.size(), sliced.DecodedTo() + (1U << 20));
            sliced.DecodeUntil(words, to, std::chrono::steady_clock::now());
            ++calls;
        }
        EXPECT_GT(calls, 64) << "a past deadline still makes progress, a piece at a time";
        EXPECT_TRUE(Entries(sliced) == Entries(whole)) << "one lane: " << oneLane;
    }
}

TEST(Incremental, WordByWordForEveryRule) {
    CaptureBuilder c;
    c.TxText(":F7031389000A60\r\n").Idle(30).RxText("$GPGLL,4916.45,N,12311.12,W,225444,A,*1D\r\n");
    c.Tx(Rtu({0x01, 0x03, 0x00, 0x64, 0x00, 0x02})).Idle(4).Rx(Rtu({0x01, 0x03, 0x02, 0x00, 0x07})).Idle(12);
    c.TxText("xx").Word(0).Tx({0x0D}, CW_P).Tx({0x0A});
    const WordStore all = c.Store();
    for (const auto& info : kFrameProtocols) {
        CFrameDecoder whole(Options(info.protocol));
        whole.DecodeTo(all, all.size());
        CFrameDecoder growing(Options(info.protocol));
        WordStore words;
        for (const CaptureWord w : c.words) {
            words.push_back(w);
            growing.DecodeTo(words, words.size());
        }
        EXPECT_EQ(Describe(growing), Describe(whole)) << info.name;
    }
}

TEST(Incremental, FrameOfARawIndex) {
    CaptureBuilder c;
    c.Idle(3).TxText("AB").Idle(20).Word(0).RxText("C").Idle(20).TxText("DE");
    const WordStore words = c.Store();
    CFrameDecoder decoder(Options(FrameProtocol::Gap));
    decoder.DecodeTo(words, words.size());
    ASSERT_EQ(decoder.FrameCount(), 3U);
    // Raw index -> the frame holding it, or the first after it; past the open frame, none.
    const std::uint64_t expected[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3};
    for (std::uint64_t i = 0; i <= words.size(); ++i) {
        EXPECT_EQ(decoder.FrameAtOrAfter(i), expected[i]) << i;
    }
}

TEST(Times, StartDurationAndResponseTime) {
    // 9600 baud, 10 bits a character: 8 characters take 8.333 ms; the reply starts 5 ms after.
    CaptureBuilder c;
    c.Idle(100).Tx(Rtu({0x01, 0x03, 0x00, 0x64, 0x00, 0x02})).Idle(5).Rx(Rtu({0x01, 0x03, 0x02, 0x00, 0x07}));
    c.Idle(20).TxText("A");
    const WordStore words = c.Store();
    CFrameDecoder decoder(Options(FrameProtocol::ModbusRtu));
    decoder.DecodeTo(words, words.size());
    ASSERT_EQ(decoder.FrameCount(), 3U);
    CFrameReader reader(decoder, words);
    for (std::uint64_t i = 0; i < decoder.FrameCount(); ++i) {
        const Frame ordered = reader.Read(i);
        const Frame random = decoder.WithTimes(words, i);
        EXPECT_EQ(ordered.startMicroseconds, random.startMicroseconds) << i;
        EXPECT_EQ(ordered.durationMicroseconds, random.durationMicroseconds) << i;
        EXPECT_EQ(ordered.responseMicroseconds, random.responseMicroseconds) << i;
    }
    const Frame request = decoder.WithTimes(words, 0);
    EXPECT_EQ(request.startMicroseconds, 100000U);
    EXPECT_EQ(request.durationMicroseconds, 8333U);
    const Frame reply = decoder.WithTimes(words, 1);
    EXPECT_EQ(reply.startMicroseconds, 113333U);
    EXPECT_EQ(reply.durationMicroseconds, 7292U); // 120625 - 113333
    EXPECT_EQ(reply.responseMicroseconds, 5000U);
    EXPECT_EQ(decoder.WithTimes(words, 2).startMicroseconds, 140625U); // 100 + 8.333 + 5 + 7.292 + 20 ms
}

} // namespace
