// Modbus RTU framing and transactions on constructed captures.
#include "DecodeFixture.h"
#include "decode/CModbusRtuFramer.h"
#include "decode/FrameBytes.h"
#include "decode/FrameHead.h"
#include "decode/ModbusFields.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>
#include <span>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Rtu appends the two CRC bytes, so the request is 8 bytes, the reply 9 and the exception 5. These
// are the lengths that begin the expected strings below.
const std::vector<std::uint8_t> kRead = Rtu({0x01, 0x03, 0x00, 0x64, 0x00, 0x02});        // 100 x2
const std::vector<std::uint8_t> kReply = Rtu({0x01, 0x03, 0x04, 0x02, 0x2B, 0x00, 0x00}); // two registers
const std::vector<std::uint8_t> kException = Rtu({0x01, 0x83, 0x02});

// Flips one bit and leaves the length and the old CRC, so the CRC no longer fits. In kReply the
// byte hit is the byte count, 0x04 to 0x14, so the announced length is wrong too. The input needs
// at least three bytes.
std::vector<std::uint8_t> Corrupt(std::vector<std::uint8_t> bytes) {
    bytes[2] ^= 0x10;
    return bytes;
}

// An expected frame reads: length, problems joined by "+" or "ok", role if known, lane, and "<-n"
// for the index of the request that it answers. Indexes count from 0 over all frames, so the
// second reply in a list of four points to 2.
struct Case {
    const char* what;
    std::uint32_t baud;
    CaptureBuilder capture;
    std::vector<std::string> frames;
};

TEST(ModbusRtu, FramingAndTransactions) {
    // Splits the request after three bytes. If a pause ends the frame there, the tail is judged as
    // a frame of its own: it starts with 0x64 0x00, so 0x00 is read as the function, and its last
    // two bytes are no CRC of the rest. Hence "5 crc+function".
    const std::vector<std::uint8_t> head(kRead.begin(), kRead.begin() + 3);
    const std::vector<std::uint8_t> tail(kRead.begin() + 3, kRead.end());
    // At 9600 baud and 10 bits a character takes about 1.04 ms, so 3.5 characters are 3.6 ms and
    // 1.5 are 1.6 ms. Idle words count whole milliseconds: 1 is harmless, 2 marks a gap inside the
    // frame, and 3 ends it. At 115200 baud the frames follow each other without idle words, and
    // only length and CRC can separate them.
    const Case cases[] = {
        {"request and response on two lanes, silences between",
         9600,
         CaptureBuilder().Tx(kRead).Idle(5).Rx(kReply).Idle(20),
         {"8 ok request tx", "9 ok response rx <-0"}},
        {"no silence the box can show: the CRC ends each frame",
         115200,
         CaptureBuilder().Tx(kRead).Tx(kReply).Tx(kRead).Tx(kReply),
         {"8 ok request tx", "9 ok response tx <-0", "8 ok request tx", "9 ok response tx <-2"}},
        {"one lane, half duplex, silences between",
         9600,
         CaptureBuilder().Rx(kRead).Idle(4).Rx(kReply).Idle(50).Rx(kRead).Idle(4).Rx(kReply),
         {"8 ok request rx", "9 ok response rx <-0", "8 ok request rx", "9 ok response rx <-2"}},
        {"a pause of 2 ms inside a frame at 9600 baud (over 1.5 characters)",
         9600,
         CaptureBuilder().Tx(head).Idle(2).Tx(tail).Idle(10),
         {"8 gap request tx"}},
        {"1 ms inside a frame at 9600 baud may be below 1.5 characters",
         9600,
         CaptureBuilder().Tx(head).Idle(1).Tx(tail).Idle(10),
         {"8 ok request tx"}},
        {"3 ms at 9600 baud may be a silence: it ends the frame",
         9600,
         CaptureBuilder().Tx(head).Idle(3).Tx(tail).Idle(10),
         {"3 short tx", "5 crc+function tx"}},
        {"a request without an answer before the next request",
         9600,
         CaptureBuilder().Tx(kRead).Idle(200).Tx(kRead).Idle(5).Rx(kReply),
         {"8 timeout request tx", "8 ok request tx", "9 ok response rx <-1"}},
        {"a broadcast is never answered, so never a timeout",
         9600,
         CaptureBuilder().Tx(Rtu({0x00, 0x06, 0x00, 0x01, 0x00, 0x03})).Idle(50).Tx(kRead),
         {"8 ok request tx", "8 ok request tx"}},
        {"an exception response",
         9600,
         CaptureBuilder().Tx(kRead).Idle(5).Rx(kException).Idle(5),
         {"8 ok request tx", "5 ok response rx <-0"}},
        {"a parity flag on a byte inside a frame",
         9600,
         CaptureBuilder().Tx(head).Tx({tail[0]}, CW_P).Tx({tail.begin() + 1, tail.end()}).Idle(10),
         {"8 flag request tx"}},
        {"a framing flag on a byte inside a frame",
         9600,
         CaptureBuilder().Tx(head, CW_F).Tx(tail).Idle(10),
         {"8 flag request tx"}},
        {"a damaged response is still the answer",
         9600,
         CaptureBuilder().Tx(kRead).Idle(5).Rx(Corrupt(kReply)).Idle(5),
         {"8 ok request tx", "9 crc response rx <-0"}},
        {"a response without a request",
         9600,
         CaptureBuilder().Rx(kReply).Idle(5),
         {"9 no_request response rx"}},
        {"too short", 9600, CaptureBuilder().Tx({0x01, 0x03}).Idle(10), {"2 short tx"}},
        {"an unknown function ends at its good CRC",
         115200,
         CaptureBuilder().Tx(Rtu({0x01, 0x41, 0x10})).Tx(kRead),
         {"5 function+timeout request tx", "8 ok request tx"}},
        {"a change of direction ends a frame",
         9600,
         CaptureBuilder().Tx(head).Rx(kReply).Idle(5),
         {"3 short tx", "9 no_request response rx"}},
    };
    // The match covers number and order as well, so a spurious extra frame fails a case just as a
    // wrong one does.
    for (const Case& c : cases) {
        EXPECT_THAT(Decode(Options(FrameProtocol::ModbusRtu, c.baud), c.capture), ElementsAreArray(c.frames))
            << c.what;
    }
}

TEST(ModbusRtu, LongerThan256BytesIsCutAndMarked) {
    CaptureBuilder capture;
    // 300 bytes without a pause are cut at the limit of 256, which leaves 300 - 256 = 44. Both
    // parts carry the long mark, and 0x55 is an unknown function. The request after the pause must
    // come out unharmed.
    capture.Tx(std::vector<std::uint8_t>(300, 0x55)).Idle(10).Tx(kRead).Idle(10);
    EXPECT_THAT(Decode(Options(FrameProtocol::ModbusRtu), capture),
                ElementsAre("256 long+function tx", "44 long+function tx", "8 ok request tx"));
}

// The silence is rounded down and the gap up to whole milliseconds: at 1200 baud 29.2 gives 29 and
// 12.5 gives 13. From 19200 baud up both are 1, since 1.8 rounds down and 0.8 rounds up.
TEST(ModbusRtu, SilenceAndGapFollowTheLineSpeed) {
    struct Speed {
        std::uint32_t baud;
        std::uint32_t bits;
        std::uint32_t silence;
        std::uint32_t gap;
    };
    // 3.5 and 1.5 characters: 1200 baud 8N1 is 29.2 and 12.5 ms; 9600 8E1 4.0 and 1.7 ms; above 19200
    // baud 1.75 and 0.75 ms.
    const Speed speeds[] = {
        {1200, 10, 29, 13}, {9600, 10, 3, 2}, {9600, 11, 4, 2}, {19200, 10, 1, 1}, {115200, 10, 1, 1}};
    for (const Speed& s : speeds) {
        const CModbusRtuFramer framer(LineTiming{s.baud, s.bits});
        EXPECT_EQ(framer.SilenceMilliseconds(), s.silence) << s.baud;
        EXPECT_EQ(framer.GapMilliseconds(), s.gap) << s.baud;
    }
}

TEST(ModbusRtu, OpenFrameIsCompletedWhenMoreWordsCome) {
    CaptureBuilder capture;
    // Only four of the reply's nine bytes are there, and no pause follows, so the frame can be
    // neither completed nor called short yet.
    capture.Tx(kRead).Idle(5).Rx({kReply.begin(), kReply.begin() + 4});
    WordStore words = capture.Store();
    CFrameDecoder decoder(Options(FrameProtocol::ModbusRtu));
    EXPECT_EQ(decoder.DecodeTo(words, words.size()), 0U);
    // An open frame is listed too, but without a role or a link to its request; both come when it
    // closes.
    EXPECT_THAT(Describe(decoder), ElementsAre("8 ok request tx", "4 open rx"));
    ASSERT_TRUE(decoder.HasOpenFrame());

    CaptureBuilder rest;
    rest.Rx({kReply.begin() + 4, kReply.end()}).Idle(5);
    // Appended to the same store, so the decoder goes on from where it stopped and the four
    // earlier bytes join these five.
    words.append(rest.words.data(), rest.words.size());
    // Frame 0 is untouched and frame 1 is replaced in place. A caller that keeps its own copy of
    // the frames has to refresh it from the returned index on.
    EXPECT_EQ(decoder.DecodeTo(words, words.size()), 1U) << "the open frame is the first that changed";
    EXPECT_THAT(Describe(decoder), ElementsAre("8 ok request tx", "9 ok response rx <-0"));
    EXPECT_FALSE(decoder.HasOpenFrame());
}

TEST(ModbusRtu, FrameAcrossTheStoresChunkBoundary) {
    CaptureBuilder capture;
    // Leaves three free words in the first chunk, so the eight-byte request has three words there
    // and five in the next.
    const std::size_t before = WordStore::kChunkSize - 3;
    for (std::size_t i = 0; i < before; ++i) {
        capture.Idle(1);
    }
    capture.Tx(kRead).Idle(5).Rx(kReply);
    const WordStore words = capture.Store();
    // Guards the premise of the test: if everything fitted into one chunk, the checks below would
    // pass without crossing a boundary.
    ASSERT_GT(words.ChunkCount(), 1U);
    CFrameDecoder decoder(Options(FrameProtocol::ModbusRtu));
    decoder.DecodeTo(words, words.size());
    EXPECT_THAT(Describe(decoder), ElementsAre("8 ok request tx", "9 ok response rx <-0"));
    EXPECT_EQ(decoder.At(0).first, before);
    // `last` is the position of the final word itself and not one past it: eight words from
    // `before` end at before + 7.
    EXPECT_EQ(decoder.At(0).last, before + 7);
    // The bytes are collected from both chunks, and the CRC belongs to them.
    EXPECT_EQ(FrameBytes(words, decoder.Entry(0)), kRead);
}

TEST(ModbusRtu, FieldsAndSummaries) {
    // Hides the Case of the outer scope. `role` is given by hand because a lone frame does not
    // tell it: the same function code stands in a request and in its reply, with different fields
    // after it.
    struct Case {
        std::vector<std::uint8_t> frame;
        FrameRole role;
        const char* summary;
    };
    const Case cases[] = {
        {kRead, FrameRole::Request, "Read Holding Registers 100 x2"},
        {kReply, FrameRole::Response, "Read Holding Registers reply 0x022B 0x0000"},
        {kException, FrameRole::Response, "Read Holding Registers exception 2 Illegal Data Address"},
        {Rtu({0x11, 0x06, 0x00, 0x01, 0x00, 0x03}), FrameRole::Request, "Write Single Register 1 = 3"},
        {Rtu({0x11, 0x10, 0x00, 0x01, 0x00, 0x02, 0x04, 0x00, 0x0A, 0x01, 0x02}), FrameRole::Request,
         "Write Multiple Registers 1 x2"},
        {Rtu({0x11, 0x01, 0x01, 0x05}), FrameRole::Response, "Read Coils reply 1 bytes"},
        {Rtu({0x11, 0x41}), FrameRole::None, "Function 0x41"},
    };
    for (const Case& c : cases) {
        const ModbusFields f = DecodeModbusFields(FrameProtocol::ModbusRtu, c.frame, c.role);
        EXPECT_EQ(f.Summary(), c.summary);
        EXPECT_EQ(f.unit, c.frame[0]);
        // The function is kept as sent. For the exception it is 0x83 with its high bit set, while
        // the summary names function 3.
        EXPECT_EQ(f.function, c.frame[1]);
    }
    const ModbusFields read = DecodeModbusFields(FrameProtocol::ModbusRtu, kRead, FrameRole::Request);
    EXPECT_EQ(read.address, 100);
    EXPECT_EQ(read.quantity, 2);
    // Two registers of two bytes each. A request for them has a quantity of 2 instead.
    EXPECT_EQ(DecodeModbusFields(FrameProtocol::ModbusRtu, kReply, FrameRole::Response).byteCount, 4);
    EXPECT_EQ(DecodeModbusFields(FrameProtocol::ModbusRtu, kException, FrameRole::Response).exception, 2);
}

// Varied traffic for the framer's two paths: requests and replies of many functions, damaged CRCs,
// exceptions, lost replies, unknown and variable-length functions, bytes with P or F, turns and frames
// back to back without a pause, short pauses inside frames, words of no kind and runs past 256 bytes.
std::vector<CaptureWord> VariedTraffic(unsigned seed, std::size_t words) {
    CaptureBuilder c;
    // The C++ standard fixes the output of mt19937 for a seed, and the plain remainder in `pick`
    // avoids the library distributions, whose results may differ between implementations. Every
    // draw shifts all later ones, so adding or moving one changes the whole traffic.
    std::mt19937 random(seed);
    const auto byte = [&] { return static_cast<std::uint8_t>(random()); };
    // Gives 0 to n - 1; n must not be 0.
    const auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    // The size is tested only between exchanges, so the result can be longer than `words` but
    // never cuts off an exchange.
    while (c.words.size() < words) {
        // Unit 0 is the broadcast address. Replies are made for it as well, which gives the
        // matcher answers to requests that expect none.
        const auto unit = static_cast<std::uint8_t>(pick(4));
        const auto count = static_cast<std::uint8_t>(1 + pick(9));
        std::vector<std::uint8_t> request;
        std::vector<std::uint8_t> reply;
        switch (pick(9)) {
        case 0:
        case 1:
            // The draws inside a braced list are evaluated from left to right, so the bytes are
            // the same with every compiler. In a plain function call their order would be open.
            request = {unit, 0x03, byte(), byte(), 0x00, count};
            reply = {unit, 0x03, static_cast<std::uint8_t>(2 * count)};
            for (unsigned r = 0; r < 2U * count; ++r) {
                reply.push_back(byte());
            }
            break;
        case 2:
            request = {unit, 0x06, 0x00, byte(), byte(), byte()};
            reply = request;
            break;
        case 3:
            // Two registers, so the byte count is 4. The reply repeats only address and quantity,
            // which is why it reads request[3] and does not draw again.
            request = {unit, 0x10, 0x00, byte(), 0x00, 2, 4, byte(), byte(), byte(), byte()};
            reply = {unit, 0x10, 0x00, request[3], 0x00, 2};
            break;
        case 4:
            request = {unit, 0x04, 0x00, byte(), 0x00, count};
            // 0x84 is function 0x04 with the exception bit, and the code after it is 1 to 4.
            reply = {unit, 0x84, static_cast<std::uint8_t>(1 + pick(4))};
            break;
        case 5:
            request = {unit, 0x18, 0x00, byte()}; // Read FIFO Queue: a two-byte count in the reply
            // The first count covers the two bytes of the second count and the registers: three
            // registers give 2 + 2 * 3 = 8.
            reply = {unit, 0x18, 0x00, static_cast<std::uint8_t>(2 + 2 * count), 0x00, count};
            for (unsigned r = 0; r < 2U * count; ++r) {
                reply.push_back(byte());
            }
            break;
        case 6:
            request = {unit, 0x2B, 0x0E, 0x01, 0x00}; // no length of its own
            reply = {unit, 0x2B, 0x0E, 0x01, byte(), byte()};
            break;
        case 7:
            request = {unit, static_cast<std::uint8_t>(0x41 + pick(8)), byte(), byte()}; // unknown
            reply = {unit, request[1], byte()};
            break;
        default:
            // Random bytes: any length, maybe past the limit.
            for (unsigned r = 1 + pick(300); r > 0; --r) {
                request.push_back(byte());
            }
            break;
        }
        // Random requests have 1 to 300 bytes. Up to 255 they get a good CRC, so 255 become 257,
        // one past the limit; longer ones go out bare. `sent` is never empty, which the pick over
        // its size relies on.
        std::vector<std::uint8_t> sent = request.size() < 256 ? Rtu(request) : request;
        if (pick(25) == 0) {
            sent[pick(static_cast<unsigned>(sent.size()))] ^= 0x08;
        }
        // About one frame in forty has a flag, parity or framing with equal chance. It goes on the
        // middle byte, so the frame's first byte is clear unless the frame is a single byte.
        const CaptureWord flag = pick(40) == 0 ? (pick(2) == 0 ? CW_P : CW_F) : 0;
        for (std::size_t b = 0; b < sent.size(); ++b) {
            c.Tx({sent[b]}, b == sent.size() / 2 ? flag : 0);
            if (pick(60) == 0) {
                // 0 to 2 ms means something else at each speed: at 1200 baud it is below the gap
                // of 13 ms, at 9600 baud 2 ms is a gap inside the frame, and from 19200 baud up 1
                // ms already ends it.
                c.Idle(pick(3)); // a short pause, or an idle word of 0 ms
            }
            if (pick(200) == 0) {
                c.Word(CW_LINE_MASK & random()); // a word of no kind
            }
        }
        // One time in six no pause, one in six 1 or 2 ms, otherwise 3 to 12 ms. At 1200 baud even
        // 12 ms is less than the silence of 29 ms, so request and reply are then separated by
        // other means.
        switch (pick(6)) {
        case 0:
            break; // the reply right after the request, without a pause
        case 1:
            c.Idle(1 + pick(2));
            break;
        default:
            c.Idle(3 + pick(10));
            break;
        }
        // About one reply in twelve is lost, which leaves a request unanswered. Random requests
        // have an empty reply and never get one.
        if (!reply.empty() && pick(12) != 0) {
            std::vector<std::uint8_t> answer = Rtu(reply);
            if (pick(20) == 0) {
                answer[pick(static_cast<unsigned>(answer.size()))] ^= 0x40;
            }
            // Now and then on the request's line, as on a two-wire RS-485 line.
            pick(5) == 0 ? c.Tx(answer) : c.Rx(answer);
        }
        // One time in four the next request follows at once. The pause is otherwise 3 to 42 ms, on
        // both sides of the silence at 1200 baud.
        if (pick(4) != 0) {
            c.Idle(3 + pick(40));
        }
    }
    return c.words;
}

// Compares what the matcher works from as well as the entry, so a fast path that finds the right
// frame but reads another unit, function or fit is caught too.
bool SameFrame(const ClosedFrame& a, const ClosedFrame& b) {
    return a.entry == b.entry && a.unit == b.unit && a.function == b.function &&
           a.fitsRequest == b.fitsRequest && a.fitsResponse == b.fitsResponse;
}

// Frames `words` fed in pieces of the given sizes (in turn), the frames closed and the one left open.
std::vector<ClosedFrame> FeedInPieces(CModbusRtuFramer& framer, const std::vector<CaptureWord>& words,
                                      const std::vector<std::size_t>& sizes) {
    std::vector<ClosedFrame> closed;
    std::size_t at = 0;
    for (std::size_t k = 0; at < words.size(); ++k) {
        // The last piece is cut to what is left. `sizes` must not be empty, and if it held only
        // zeros the loop would never advance.
        const std::size_t n = std::min(sizes[k % sizes.size()], words.size() - at);
        // `at` tells the framer where the piece lies in the whole capture. The frames' positions
        // are then independent of the cutting, and the runs can be compared.
        framer.Feed(std::span(words).subspan(at, n), at, closed);
        at += n;
    }
    // Added last, because the traffic may stop inside a frame. Without it a difference in the
    // unfinished frame would go unnoticed.
    if (const std::optional<ClosedFrame> open = framer.OpenFrame()) {
        closed.push_back(*open);
    }
    return closed;
}

TEST(ModbusRtu, FastPathFramesAsWordByWord) {
    // Pieces of one word split frames and pauses everywhere; odd sizes put frames across every boundary.
    const std::vector<std::vector<std::size_t>> pieces = {{1 << 20}, {1}, {7, 13, 2, 31}, {4096, 1, 11}};
    for (const std::uint32_t baud : {1200U, 9600U, 19200U, 115200U}) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            // Gives each pair of speed and round its own traffic: 1200 baud uses the seeds 1300,
            // 1400 and 1500.
            const std::vector<CaptureWord> words = VariedTraffic(seed * 100 + baud, 20000);
            // The argument `false` turns the fast path off. This framer gets all words in one
            // piece, and its frames are the reference for the rest of the loop.
            CModbusRtuFramer careful(LineTiming{baud, 10}, false);
            const std::vector<ClosedFrame> truth = FeedInPieces(careful, words, {words.size()});
            // Keeps the comparison from passing on next to nothing, should the traffic ever yield
            // few frames.
            ASSERT_GT(truth.size(), 500U);
            for (const auto& sizes : pieces) {
                CModbusRtuFramer fast(LineTiming{baud, 10});
                const std::vector<ClosedFrame> got = FeedInPieces(fast, words, sizes);
                // Has to stop the test on a mismatch, since the loop below indexes `truth` by
                // positions in `got`.
                ASSERT_EQ(got.size(), truth.size())
                    << baud << " baud, seed " << seed << ", pieces " << sizes[0];
                for (std::size_t i = 0; i < got.size(); ++i) {
                    ASSERT_TRUE(SameFrame(got[i], truth[i]))
                        << "frame " << i << " at word " << truth[i].entry.First() << ", " << baud
                        << " baud, seed " << seed << ", pieces " << sizes[0];
                }
            }

            // The decoder on one thread matches the careful frames' transactions as it goes.
            CTransactionMatcher matcher;
            CFrameIndex expected;
            // Works on a copy, because Match may write into the frame and `truth` should stay as
            // the framer made it. The frame is matched before it is appended: expected.size() is
            // then the index it is about to get, and the index holds just the frames before it.
            for (ClosedFrame c : truth) {
                matcher.Match(c, expected.size(), expected);
                expected.push_back(c.entry);
            }
            WordStore store;
            store.append(words.data(), words.size());
            FramingOptions options = Options(FrameProtocol::ModbusRtu, baud);
            CFrameDecoder decoder(options);
            decoder.SetThreads(1);
            decoder.DecodeTo(store, store.size());
            ASSERT_EQ(decoder.FrameCount(), expected.size());
            for (std::uint64_t i = 0; i < expected.size(); ++i) {
                // The open frame is matched by nobody: the decoder reports it as the framer has it.
                if ((expected[i].Problems() & kProblemOpen) == 0) {
                    ASSERT_EQ(decoder.Entry(i), expected[i]) << "frame " << i << ", " << baud << " baud";
                    // The head kept by the decoder must equal one read afresh from the stored
                    // words.
                    ASSERT_EQ(decoder.Head(i), ReadFrameHead(FrameProtocol::ModbusRtu, store, expected[i]))
                        << "frame " << i << ", " << baud << " baud";
                }
            }
        }
    }
}

} // namespace
