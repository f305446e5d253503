// Modbus RTU framing and transactions on constructed captures.
#include "DecodeFixture.h"
#include "decode/CModbusRtuFramer.h"
#include "decode/FrameBytes.h"
#include "decode/ModbusFields.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

const std::vector<std::uint8_t> kRead = Rtu({0x01, 0x03, 0x00, 0x64, 0x00, 0x02});        // 100 x2
const std::vector<std::uint8_t> kReply = Rtu({0x01, 0x03, 0x04, 0x02, 0x2B, 0x00, 0x00}); // two registers
const std::vector<std::uint8_t> kException = Rtu({0x01, 0x83, 0x02});

std::vector<std::uint8_t> Corrupt(std::vector<std::uint8_t> bytes) {
    bytes[2] ^= 0x10;
    return bytes;
}

struct Case {
    const char* what;
    std::uint32_t baud;
    CaptureBuilder capture;
    std::vector<std::string> frames;
};

TEST(ModbusRtu, FramingAndTransactions) {
    const std::vector<std::uint8_t> head(kRead.begin(), kRead.begin() + 3);
    const std::vector<std::uint8_t> tail(kRead.begin() + 3, kRead.end());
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
    for (const Case& c : cases) {
        EXPECT_THAT(Decode(Options(FrameProtocol::ModbusRtu, c.baud), c.capture), ElementsAreArray(c.frames))
            << c.what;
    }
}

TEST(ModbusRtu, LongerThan256BytesIsCutAndMarked) {
    CaptureBuilder capture;
    capture.Tx(std::vector<std::uint8_t>(300, 0x55)).Idle(10).Tx(kRead).Idle(10);
    EXPECT_THAT(Decode(Options(FrameProtocol::ModbusRtu), capture),
                ElementsAre("256 long+function tx", "44 long+function tx", "8 ok request tx"));
}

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
    capture.Tx(kRead).Idle(5).Rx({kReply.begin(), kReply.begin() + 4});
    WordStore words = capture.Store();
    CFrameDecoder decoder(Options(FrameProtocol::ModbusRtu));
    EXPECT_EQ(decoder.DecodeTo(words, words.size()), 0U);
    EXPECT_THAT(Describe(decoder), ElementsAre("8 ok request tx", "4 open rx"));
    ASSERT_TRUE(decoder.HasOpenFrame());

    CaptureBuilder rest;
    rest.Rx({kReply.begin() + 4, kReply.end()}).Idle(5);
    words.append(rest.words.data(), rest.words.size());
    EXPECT_EQ(decoder.DecodeTo(words, words.size()), 1U) << "the open frame is the first that changed";
    EXPECT_THAT(Describe(decoder), ElementsAre("8 ok request tx", "9 ok response rx <-0"));
    EXPECT_FALSE(decoder.HasOpenFrame());
}

TEST(ModbusRtu, FrameAcrossTheStoresChunkBoundary) {
    CaptureBuilder capture;
    const std::size_t before = WordStore::kChunkSize - 3;
    for (std::size_t i = 0; i < before; ++i) {
        capture.Idle(1);
    }
    capture.Tx(kRead).Idle(5).Rx(kReply);
    const WordStore words = capture.Store();
    ASSERT_GT(words.ChunkCount(), 1U);
    CFrameDecoder decoder(Options(FrameProtocol::ModbusRtu));
    decoder.DecodeTo(words, words.size());
    EXPECT_THAT(Describe(decoder), ElementsAre("8 ok request tx", "9 ok response rx <-0"));
    EXPECT_EQ(decoder.At(0).first, before);
    EXPECT_EQ(decoder.At(0).last, before + 7);
    EXPECT_EQ(FrameBytes(words, decoder.Entry(0)), kRead);
}

TEST(ModbusRtu, FieldsAndSummaries) {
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
        EXPECT_EQ(f.function, c.frame[1]);
    }
    const ModbusFields read = DecodeModbusFields(FrameProtocol::ModbusRtu, kRead, FrameRole::Request);
    EXPECT_EQ(read.address, 100);
    EXPECT_EQ(read.quantity, 2);
    EXPECT_EQ(DecodeModbusFields(FrameProtocol::ModbusRtu, kReply, FrameRole::Response).byteCount, 4);
    EXPECT_EQ(DecodeModbusFields(FrameProtocol::ModbusRtu, kException, FrameRole::Response).exception, 2);
}

} // namespace
