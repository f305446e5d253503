// The 16-byte index entry: every field at its extremes beside the others, and the framers' limits that
// keep a frame within what the entry holds (its first word's raw index, its span).
#include "DecodeFixture.h"
#include "decode/CFrameIndex.h"

#include <gtest/gtest.h>

namespace {

// Each case is written in two orders and read back, then passed through a CFrameIndex. The case at
// both limits has a last word beyond kIndexLimit, which still reads back because Last is the first
// index plus the span.
TEST(FrameEntry, EveryFieldKeepsItsValueBesideTheOthers) {
    const struct {
        std::uint64_t first;
        std::uint32_t span;
        std::uint32_t bytes;
        bool txd;
        std::uint16_t problems;
        FrameRole role;
        std::uint16_t replyDistance;
        FrameHead head;
    } cases[] = {
        {0, 0, 1, false, 0, FrameRole::None, 0, {}},
        {FrameEntry::kIndexLimit - 1,
         FrameEntry::kMaxSpan,
         FrameEntry::kMaxBytes,
         true,
         kFrameProblemMask,
         FrameRole::Response,
         0xFFFF,
         {0xFF, 0xFF, true}},
        {FrameEntry::kIndexLimit - 1,
         FrameEntry::kMaxSpan,
         FrameEntry::kMaxBytes,
         true,
         kFrameProblemMask,
         FrameRole::Request,
         0xFFFF,
         {}},
        {12345678901, 4096, 300, false, kProblemCrc, FrameRole::Request, 0, {0, 0, true}},
        {1, 7, 8, true, 0, FrameRole::Response, 1, {0x11, 0x83, true}},
    };
    for (const auto& c : cases) {
        FrameEntry e = FrameEntry::Make(c.first, c.first + c.span, c.bytes, c.txd, c.problems);
        e.SetRole(c.role);
        e.replyDistance = c.replyDistance;
        // The head written first and last: neither it nor the other fields disturb each other.
        FrameEntry before = e;
        // Here the head is set while a role is present, and the role is then cleared and set
        // again; the head must survive both role changes.
        before.SetHead(c.head);
        before.SetRole(FrameRole::None);
        before.SetRole(c.role);
        // A throwaway head goes in first, so bits it leaves behind would show when the real head
        // is written, above all when that head is the empty one.
        e.SetHead(FrameHead{0xA5, 0x5A, true});
        e.SetHead(c.head);
        for (const FrameEntry& x : {e, before}) {
            EXPECT_EQ(x.First(), c.first);
            EXPECT_EQ(x.Last(), c.first + c.span);
            EXPECT_EQ(x.ByteCount(), c.bytes);
            EXPECT_EQ(x.Txd(), c.txd);
            EXPECT_EQ(x.Problems(), c.problems);
            EXPECT_EQ(x.Role(), c.role);
            EXPECT_EQ(x.replyDistance, c.replyDistance);
            EXPECT_EQ(x.Head(), c.head) << c.first;
        }
        // Both orders must end in equal entries, so no trace of the order of writes may remain.
        EXPECT_EQ(e, before);

        CFrameIndex index;
        // An entry without a head comes first, so the heads at 1 and 2 are looked up behind a
        // frame that has none.
        index.push_back(FrameEntry::Make(0, 0, 1, false, 0));
        index.push_back(e);
        FrameEntry unknown = e;
        unknown.SetHead({});
        // The entry itself carries no head here; it is given beside the entry. Reading index[2]
        // below must still equal e, so the index has to put the head into the entry it returns.
        index.push_back(unknown, c.head);
        EXPECT_EQ(index.Head(0), FrameHead{});
        EXPECT_EQ(index.Head(1), c.head);
        EXPECT_EQ(index.Head(2), c.head);
        // A run asked for at 1 begins with entry 1 itself, not with the start of the index.
        EXPECT_EQ(index.RunAt(1).entries[0].Head(), c.head);
        EXPECT_EQ(index[2], e);
    }
}

// What each framer closes and has open after `words`, the first at raw index `base`.
std::vector<FrameEntry> FrameAll(FrameProtocol protocol, const std::vector<CaptureWord>& words,
                                 std::uint64_t base, std::size_t piece = 1U << 16) {
    // One framer takes all pieces, so a frame may run across their edges; each piece is passed
    // with the raw index of its first word, base + at.
    const std::unique_ptr<IFramer> framer = MakeFramer(Options(protocol));
    std::vector<ClosedFrame> closed;
    for (std::size_t at = 0; at < words.size(); at += piece) {
        const std::size_t n = std::min(piece, words.size() - at);
        framer->Feed(std::span<const CaptureWord>(words.data() + at, n), base + at, closed);
    }
    // A frame still open after the last word is added at the end, since Feed reports closed frames
    // alone. With no words at all, Feed is not called.
    if (const std::optional<ClosedFrame> open = framer->OpenFrame()) {
        closed.push_back(*open);
    }
    std::vector<FrameEntry> entries;
    for (const ClosedFrame& c : closed) {
        entries.push_back(c.entry);
    }
    return entries;
}

// The capture mixes Modbus ASCII, NMEA and RTU frames in both directions and is run through every
// listed protocol.
TEST(FrameEntry, NoWordIsFramedFromTheIndexLimitOn) {
    CaptureBuilder c;
    c.TxText(":F7031389000A60\r\n").Idle(30).RxText("$GPGLL,4916.45,N,12311.12,W,225444,A,*1D\r\n");
    c.Tx(Rtu({0x01, 0x03, 0x00, 0x64, 0x00, 0x02})).Idle(4).Rx(Rtu({0x01, 0x03, 0x02, 0x00, 0x07})).Idle(12);
    c.TxText("xx\r\n").Idle(20).TxText(":F7031389000A60\r\n").Idle(30).RxText("$GPGLL,1*1D\r\n");
    for (const std::size_t before :
         {std::size_t{0}, std::size_t{1}, c.words.size() / 2, c.words.size() - 1}) {
        // Places the word at position before exactly on kIndexLimit. With 0 no word may be framed;
        // with size - 1 just the last word is left out.
        const std::uint64_t base = FrameEntry::kIndexLimit - before;
        const std::vector<CaptureWord> head(c.words.begin(),
                                            c.words.begin() + static_cast<std::ptrdiff_t>(before));
        for (const auto& info : kFrameProtocols) {
            // The words before the limit framed as they would be alone; the rest not at all.
            const std::vector<FrameEntry> got = FrameAll(info.protocol, c.words, base, 7);
            // Same base and same pieces of 7 words, but the input ends at the limit. Equal entries
            // mean that the words from the limit on neither join the open frame nor change its
            // problems. Pieces of 7 also split frames: the first one, of 17 characters, spans
            // three.
            const std::vector<FrameEntry> expected = FrameAll(info.protocol, head, base, 7);
            // Stops on a different count, because the loop below reads both lists by the same
            // index.
            ASSERT_EQ(got.size(), expected.size()) << info.name << ", " << before << " words before";
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i], expected[i]) << info.name << ", frame " << i;
                EXPECT_GE(got[i].First(), base) << info.name << ", frame " << i;
                EXPECT_LT(got[i].Last(), FrameEntry::kIndexLimit) << info.name << ", frame " << i;
            }
        }
    }
}

TEST(FrameEntry, AFrameEndsBeforeAWordBeyondItsSpan) {
    // A character, words of no kind that end no frame, and a second character kMaxSpan or kMaxSpan + 1
    // words after the first.
    for (const std::uint32_t distance : {FrameEntry::kMaxSpan, FrameEntry::kMaxSpan + 1}) {
        // Both ends are included, so distance + 1 words put the last one exactly distance after
        // the first.
        std::vector<CaptureWord> words(distance + 1, 0);
        // A ':' starts a Modbus ASCII frame and '0' is a hex digit that continues it, so that
        // framer too has a reason to keep both in one frame.
        words.front() = CW_DATA | CW_TXD | ':';
        words.back() = CW_DATA | CW_TXD | '0';
        for (const auto& info : kFrameProtocols) {
            // Starting at 100 instead of 0 shows that the limit applies to the distance within the
            // frame, not to the raw index.
            const std::vector<FrameEntry> got = FrameAll(info.protocol, words, 100);
            if (distance <= FrameEntry::kMaxSpan) {
                ASSERT_EQ(got.size(), 1U) << info.name;
                EXPECT_EQ(got[0].First(), 100U) << info.name;
                EXPECT_EQ(got[0].Last(), 100U + distance) << info.name;
                EXPECT_EQ(got[0].ByteCount(), 2U) << info.name;
            } else {
                // One word too far gives two frames of one character each, and the empty words
                // between them belong to neither.
                ASSERT_EQ(got.size(), 2U) << info.name;
                EXPECT_EQ(got[0].First(), 100U) << info.name;
                EXPECT_EQ(got[0].Last(), 100U) << info.name;
                EXPECT_EQ(got[1].First(), 100U + distance) << info.name;
                EXPECT_EQ(got[1].Last(), 100U + distance) << info.name;
            }
        }
    }
}

} // namespace
