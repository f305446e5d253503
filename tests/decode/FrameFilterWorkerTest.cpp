// The filter on a thread of its own: the frames it finds in batches copied out of the decoder are those
// the filter finds over the decoder itself, and a new filter drops the old one's batches and finds.
#include "DecodeFixture.h"
#include "decode/CFrameBatchMaker.h"
#include "decode/CFrameFilterRun.h"
#include "decode/CFrameFilterWorker.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Units 1 to 5 read in turn, answered after 2 to 40 ms; every third answer with a bad CRC, unit 5 never
// answered; idle words and control-line words between them.
CaptureBuilder Conversation(int rounds) {
    CaptureBuilder c;
    for (int r = 0; r < rounds; ++r) {
        for (std::uint8_t unit = 1; unit <= 5; ++unit) {
            c.Tx(Rtu({unit, static_cast<std::uint8_t>(unit % 2 == 0 ? 0x01 : 0x03), 0x00, unit, 0x00, 0x02}));
            c.Idle(static_cast<std::uint32_t>(2 + (r * 7 + unit * 3) % 38));
            if (unit == 5) {
                c.Idle(100);
                continue;
            }
            std::vector<std::uint8_t> answer = unit % 2 == 0
                                                   ? Rtu({unit, 0x01, 0x01, 0x55})
                                                   : Rtu({unit, 0x03, 0x04, 0x12, unit, 0x00, 0x07});
            if ((r + unit) % 3 == 0) {
                answer.back() ^= 0x20;
            }
            c.Rx(answer).Word(CW_CTS).Idle(20);
        }
    }
    return c;
}

std::vector<std::uint64_t> OverTheDecoder(const CFrameDecoder& decoder, const WordStore& words,
                                          const FrameFilter& filter) {
    CFrameDecoder& d = const_cast<CFrameDecoder&>(decoder);
    CFrameFilterRun run(d, words, filter);
    std::vector<std::uint64_t> out;
    EXPECT_TRUE(run.RunUntil(std::chrono::steady_clock::now() + std::chrono::hours(1), out));
    return out;
}

// Gives `worker` the decoder's frames in batches of `batchFrames`.
void Feed(CFrameFilterWorker& worker, const CFrameDecoder& decoder, const WordStore& words,
          const FrameFilter& filter, std::uint64_t batchFrames) {
    CFrameBatchMaker maker(filter);
    for (std::uint64_t n = 0; n < decoder.ClosedFrameCount(); n += batchFrames) {
        FrameBatch batch;
        maker.Fill(decoder, words, n, batchFrames, batch);
        worker.Push(std::move(batch));
    }
}

TEST(FrameFilterWorkerTest, FindsWhatTheFilterFindsOverTheDecoder) {
    const WordStore words = Conversation(60).Store();
    CFrameDecoder decoder(Options(FrameProtocol::ModbusRtu));
    decoder.DecodeTo(words, words.size());
    ASSERT_GT(decoder.ClosedFrameCount(), 400U);
    std::atomic<int> reports{0};
    CFrameFilterWorker worker([&] { ++reports; });
    for (const char* text : {"tx", "rx err", "unit=3", "fn=1 rx", "rt>20", "rt>5 unit=2", "coils", "timeout",
                             "\"read holding\" tx", "unit=9"}) {
        FrameFilter filter;
        ASSERT_FALSE(ParseFrameFilter(text, filter)) << text;
        const std::vector<std::uint64_t> expected = OverTheDecoder(decoder, words, filter);
        // Batches that cut the conversation anywhere, one frame each among them.
        for (const std::uint64_t batchFrames : {std::uint64_t{1}, std::uint64_t{7}, std::uint64_t{1000}}) {
            worker.Start(filter, FrameProtocol::ModbusRtu, Options(FrameProtocol::ModbusRtu).timing);
            Feed(worker, decoder, words, filter, batchFrames);
            worker.WaitIdle();
            std::vector<std::uint64_t> found;
            EXPECT_EQ(worker.Take(found), decoder.ClosedFrameCount()) << text;
            EXPECT_EQ(found, expected) << text << " in batches of " << batchFrames;
        }
    }
    EXPECT_GT(reports.load(), 0);
}

TEST(FrameFilterWorkerTest, ANewFilterDropsTheOldOnesWork) {
    const WordStore words = Conversation(400).Store();
    CFrameDecoder decoder(Options(FrameProtocol::ModbusRtu));
    decoder.DecodeTo(words, words.size());
    FrameFilter tx;
    FrameFilter rx;
    ASSERT_FALSE(ParseFrameFilter("tx coils", tx));
    ASSERT_FALSE(ParseFrameFilter("rx", rx));
    CFrameFilterWorker worker(nullptr);
    for (int round = 0; round < 20; ++round) {
        worker.Start(tx, FrameProtocol::ModbusRtu, Options(FrameProtocol::ModbusRtu).timing);
        Feed(worker, decoder, words, tx, 3);
        std::vector<std::uint64_t> early;
        worker.Take(early);
        // The user typed on: the rest of the old filter's work is dropped.
        worker.Start(rx, FrameProtocol::ModbusRtu, Options(FrameProtocol::ModbusRtu).timing);
        Feed(worker, decoder, words, rx, 50);
        worker.WaitIdle();
        std::vector<std::uint64_t> found;
        worker.Take(found);
        EXPECT_EQ(found, OverTheDecoder(decoder, words, rx)) << "round " << round;
    }
    worker.Stop();
    Feed(worker, decoder, words, rx, 50);
    EXPECT_EQ(worker.Queued(), 0U) << "no filter: batches are not kept";
}

} // namespace
