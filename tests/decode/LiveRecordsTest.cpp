// The live pcap records of a capture, word sequence by word sequence, read back record by record.
#include "capture/PcapExport.h"
#include "capture/PcapWriter.h"
#include "decode/CLiveRecords.h"
#include "decode/Checksums.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kStart = 1'767'225'600'000'000; // 2026-01-01 00:00:00 UTC

// The TXD bit alone tells the directions apart, and `more` ORs control-line or error bits into the
// word. Rx builds the same word without CW_TXD.
CaptureWord Tx(std::uint8_t b, CaptureWord more = 0) {
    return CW_DATA | CW_TXD | more | b;
}
CaptureWord Rx(std::uint8_t b, CaptureWord more = 0) {
    return CW_DATA | more | b;
}
CaptureWord Idle(std::uint32_t ms) {
    return CW_IDLE | ms;
}

// Copies with memcpy because record offsets need not be multiples of four: a record with one
// payload byte shifts everything after it. There is no bounds check, so the caller must know that
// four bytes exist at `at`.
std::uint32_t Little32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

// Each record as "EE LL hex" (event type, control lines, payload), after checking the file header and
// that both copies of the time agree.
std::vector<std::string> Records(const std::string& pcap, std::uint64_t* firstMicroseconds = nullptr) {
    std::vector<std::string> records;
    // The size is tested first, so the reads at offsets 0 and 20 stay inside the string. A bad
    // header fails the test and returns an empty list.
    if (pcap.size() < 24 || Little32(pcap, 0) != 0xA1B2C3D4 || Little32(pcap, 20) != kLinktypeRtacSerial) {
        ADD_FAILURE() << "no pcap file header of link type 250";
        return records;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    // Each pass starts at a 16-byte pcap record header: seconds, microseconds, stored length,
    // original length. The first record begins right after the 24-byte file header, and one of 14
    // bytes puts the next at 24 + 16 + 14 = 54.
    for (std::size_t at = 24; at < pcap.size();) {
        const std::uint32_t length = Little32(pcap, at + 8);
        EXPECT_EQ(length, Little32(pcap, at + 12));
        // Twelve bytes is the serial header that precedes the payload. These checks are EXPECT and
        // not ASSERT because a function that returns a value cannot use ASSERT.
        EXPECT_GE(length, 12U);
        const std::string serial = pcap.substr(at + 16, length);
        // The serial header repeats the time in big-endian order, unlike the pcap header around
        // it. The casts to unsigned char keep a byte above 0x7F from being sign-extended over the
        // other bytes.
        const auto big = [&serial](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(serial[i]) << 24 |
                                              static_cast<unsigned char>(serial[i + 1]) << 16 |
                                              static_cast<unsigned char>(serial[i + 2]) << 8 |
                                              static_cast<unsigned char>(serial[i + 3]));
        };
        EXPECT_EQ(big(0), Little32(pcap, at));
        EXPECT_EQ(big(4), Little32(pcap, at + 4));
        // The list is still empty only while the first record is being read, so the caller gets
        // the time of that record and not of the last.
        if (firstMicroseconds != nullptr && records.empty()) {
            *firstMicroseconds = std::uint64_t{big(0)} * 1'000'000 + big(4);
        }
        std::string text;
        // Byte 8 is the event type and byte 9 the control lines. Each is followed by a space, so
        // the payload's hex digits always begin at character 6.
        for (const std::size_t i : {std::size_t{8}, std::size_t{9}}) {
            text += kDigits[static_cast<unsigned char>(serial[i]) >> 4];
            text += kDigits[static_cast<unsigned char>(serial[i]) & 15];
            text += ' ';
        }
        // The payload starts at 12, so bytes 10 and 11 of the serial header are passed over
        // unchecked.
        for (std::size_t i = 12; i < serial.size(); ++i) {
            text += kDigits[static_cast<unsigned char>(serial[i]) >> 4];
            text += kDigits[static_cast<unsigned char>(serial[i]) & 15];
        }
        // A record without payload, such as a change of lines, would otherwise end in a space: "00
        // 00 " becomes "00 00".
        if (text.back() == ' ') {
            text.pop_back();
        }
        records.push_back(text);
        at += 16 + length;
    }
    return records;
}

struct RunCase {
    const char* name;
    std::vector<CaptureWord> words;
    std::vector<std::string> records;
};

// Without framing options, records follow runs of bytes. A run ends at a change of direction or
// lines, at an idle word, at a word of no kind, and before a byte with an error flag.
TEST(LiveRecordsTest, RunsOfWordsBecomeDataStatusErrorAndBreakRecords) {
    constexpr CaptureWord kRts = CW_RTX | CW_CTS; // lines 0x08 | 0x01
    // The second number of a record holds the lines as they are after the event. Going from kRts
    // to no lines gives "00 00" before the next data record, and DTR with DSR gives 0x10 | 0x04 =
    // 14. When a break also brings new lines, the line record comes first and the break carries
    // the new value.
    const std::vector<RunCase> cases = {
        {"a run per direction", {Tx('A'), Tx('B'), Rx('C')}, {"01 00 4142", "02 00 43"}},
        {"an idle word ends a run", {Tx('A'), Idle(5), Tx('B')}, {"01 00 41", "01 00 42"}},
        {"a word of no kind ends a run", {Rx('A'), 0x00000000, Rx('B')}, {"02 00 41", "02 00 42"}},
        {"the control lines change alone",
         {Tx('A', kRts), Tx('B', kRts), Rx('C'), Rx('D')},
         {"01 09 4142", "00 00", "02 00 4344"}},
        {"the first word's lines are no change", {Rx('A', CW_DTR | CW_DSR)}, {"02 14 41"}},
        {"every line in its bit",
         {Rx('A'), Rx('B', CW_CTS), Rx('C', CW_CDC), Rx('D', CW_DSR), Rx('E', CW_RTX), Rx('F', CW_DTR)},
         {"02 00 41", "00 01", "02 01 42", "00 02", "02 02 43", "00 04", "02 04 44", "00 08", "02 08 45",
          "00 10", "02 10 46"}},
        {"a parity error before its byte",
         {Rx('A'), Rx('B', CW_P), Rx('C')},
         {"02 00 41", "08 00", "02 00 42", "02 00 43"}},
        {"a framing error before its byte", {Tx('A', CW_F)}, {"07 00", "01 00 41"}},
        {"a break is no data", {Tx('A'), Rx(0, CW_F), Rx('B')}, {"01 00 41", "09 00", "02 00 42"}},
        {"a break with new lines", {Tx('A'), Rx(0, CW_F | CW_CDC)}, {"01 00 41", "00 02", "09 02"}},
        {"the byte 0x00 alone is data", {Rx(0)}, {"02 00 00"}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, because the lines of the last word are remembered and would
        // show up as a change in the next case.
        CLiveRecords records(LineTiming{}, kStart, std::nullopt);
        std::string out;
        CLiveRecords::FileHeader(out);
        records.Feed(c.words, out);
        // Closes the run that is still open. Without it the last data record of a case would be
        // missing from `out`.
        records.Finish(out);
        EXPECT_EQ(Records(out), c.records);
    }
}

TEST(LiveRecordsTest, RecordsComeAsTheyCloseAndAreTimedFromTheStart) {
    CLiveRecords records(LineTiming{9600, 10}, kStart, std::nullopt);
    std::string out;
    CLiveRecords::FileHeader(out);
    const std::vector<CaptureWord> first{Tx('A'), Tx('B')};
    records.Feed(first, out);
    EXPECT_EQ(out.size(), 24U) << "the run is open: nothing but the header yet";
    // Flush writes the open run without waiting for something to end it. The record keeps the time
    // of its first byte, here the first word of the capture, so it equals kStart.
    records.Flush(out);
    std::uint64_t time = 0;
    EXPECT_EQ(Records(out, &time), std::vector<std::string>{"01 00 4142"});
    EXPECT_EQ(time, kStart);
    // Fed in pieces, a run that was flushed goes on in a record of its own; a pause ends the next.
    const std::vector<CaptureWord> second{Tx('C'), Idle(100)};
    records.Feed(second, out);
    EXPECT_EQ(Records(out), (std::vector<std::string>{"01 00 4142", "01 00 43"}));
    // No run is open after the idle word, so neither the quiet time nor Finish may add a record:
    // the count stays at two.
    records.Quiet(1000, out);
    records.Finish(out);
    EXPECT_EQ(Records(out).size(), 2U);
}

TEST(LiveRecordsTest, ALongRunTakesSeveralRecords) {
    CLiveRecords records(LineTiming{}, kStart, std::nullopt);
    std::string out;
    CLiveRecords::FileHeader(out);
    const std::vector<CaptureWord> words(kPcapMaxPayload + 1, Rx('x'));
    records.Feed(words, out);
    records.Finish(out);
    const std::vector<std::string> got = Records(out);
    ASSERT_EQ(got.size(), 2U);
    // Six characters of "02 00 " and two hex digits for each payload byte. The one byte over the
    // limit, 'x' or 0x78, becomes the second record.
    EXPECT_EQ(got[0].size(), 6 + 2 * kPcapMaxPayload);
    EXPECT_EQ(got[1], "02 00 78");
}

// The CRC is computed before anything is appended and goes out low byte first, as Modbus RTU sends
// it. `more` is set on every word, the CRC bytes included.
std::vector<CaptureWord> Rtu(bool txd, std::vector<std::uint8_t> bytes, CaptureWord more = 0) {
    const std::uint16_t crc = Crc16Modbus(bytes);
    bytes.push_back(static_cast<std::uint8_t>(crc));
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    std::vector<CaptureWord> words;
    for (const std::uint8_t b : bytes) {
        words.push_back(txd ? Tx(b, more) : Rx(b, more));
    }
    return words;
}

FramingOptions Framing(FrameProtocol protocol) {
    FramingOptions options;
    options.protocol = protocol;
    options.timing = LineTiming{19200, 10};
    return options;
}

TEST(LiveRecordsTest, OneRecordPerFrameWithItsEventsFirst) {
    CLiveRecords records(LineTiming{19200, 10}, kStart, Framing(FrameProtocol::ModbusRtu));
    std::string out;
    CLiveRecords::FileHeader(out);
    std::vector<CaptureWord> words = Rtu(true, {0x01, 0x03, 0x00, 0x00, 0x00, 0x02}, CW_RTX | CW_CTS);
    words.push_back(Idle(5));
    // The parity flag is on all nine bytes of the reply, yet a single "08 00" record is expected,
    // ahead of the frame.
    const std::vector<CaptureWord> reply = Rtu(false, {0x01, 0x03, 0x04, 0x00, 0x0A, 0x00, 0x0B}, CW_P);
    words.insert(words.end(), reply.begin(), reply.end());
    words.push_back(Idle(5));
    records.Feed(words, out);
    records.Finish(out);
    const std::vector<std::string> got = Records(out);
    ASSERT_EQ(got.size(), 4U);
    EXPECT_EQ(got[0].substr(0, 6), "01 09 ");
    EXPECT_EQ(got[0].size(), 6U + 2 * 8);
    EXPECT_EQ(got[1], "00 00") << "the reply's lines changed";
    EXPECT_EQ(got[2], "08 00") << "a byte of the reply has the parity flag";
    // Fourteen characters cover the prefix and the first four bytes, which leaves the registers
    // and the CRC out of the comparison.
    EXPECT_EQ(got[3].substr(0, 14), "02 00 01030400");
}

TEST(LiveRecordsTest, AQuietLineEndsAFrameThatItsRuleEndsAtPausesOnlyOnce) {
    struct QuietCase {
        const char* name;
        FrameProtocol protocol;
        std::uint32_t quietMilliseconds;
        std::size_t recordsBeforeNext; // after the quiet time, before the next frame begins
    };
    const std::vector<QuietCase> cases = {
        {"modbus rtu after its silence", FrameProtocol::ModbusRtu, 40, 1},
        {"gap below its gap", FrameProtocol::Gap, 5, 0},
        {"gap at its gap", FrameProtocol::Gap, kDefaultGapMilliseconds, 1},
        {"lines wait for their terminator", FrameProtocol::Lines, 1000, 0},
    };
    for (const QuietCase& c : cases) {
        SCOPED_TRACE(c.name);
        CLiveRecords records(LineTiming{19200, 10}, kStart, Framing(c.protocol));
        std::string out;
        CLiveRecords::FileHeader(out);
        // A frame that breaks a Modbus RTU frame's length rule would wait: a whole request is used.
        const std::vector<CaptureWord> frame = Rtu(true, {0x11, 0x06, 0x00, 0x01, 0x00, 0x03});
        records.Feed(frame, out);
        // Reports time without traffic, before any idle word for it has arrived. It may close the
        // frame only if the protocol's own rule ends frames at a pause of that length.
        records.Quiet(c.quietMilliseconds, out);
        EXPECT_EQ(Records(out).size(), c.recordsBeforeNext);
        // The pause's idle word comes with the next frame: the first frame is not written again.
        std::vector<CaptureWord> next{Idle(50)};
        next.insert(next.end(), frame.begin(), frame.end());
        records.Feed(next, out);
        records.Finish(out);
        const std::vector<std::string> got = Records(out);
        // Neither the quiet time nor the idle word ends a frame of the Lines protocol, so both
        // copies leave together as one record at Finish.
        ASSERT_EQ(got.size(), c.protocol == FrameProtocol::Lines ? 1U : 2U);
        EXPECT_EQ(got[0].substr(0, 6), "01 00 ");
    }
}

} // namespace
