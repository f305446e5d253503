#pragma once

// The body of the decoders' fuzz targets: any word sequence is cut into frames that cover the data words
// in order without overlap, whether decoded at once, in pieces or word by word, and every frame can be
// read back, summarised and timed.
#include "capture/WordStore.h"
#include "decode/CFrameDecoder.h"
#include "decode/CFrameReader.h"
#include "decode/CModbusRtuFramer.h"
#include "decode/FrameBytes.h"
#include "decode/FrameHead.h"
#include "decode/FrameSummary.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace decode_fuzz {

inline void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// Byte 0 chooses the line speed, the gap and the terminator; then each pair of bytes is one word: the
// first byte's low two bits say TXD data, RXD data, an idle time or a word of another kind, its next
// bits the P and F flags, and the second byte is the data byte or the milliseconds.
inline FramingOptions OptionsFrom(FrameProtocol protocol, std::uint8_t choice) {
    static constexpr std::uint32_t kBauds[] = {1200, 9600, 19200, 115200};
    FramingOptions o;
    o.protocol = protocol;
    o.timing = LineTiming{kBauds[choice & 3], (choice & 4) != 0 ? 11U : 10U};
    o.gapMilliseconds = 1 + (choice >> 3);
    static const std::vector<std::uint8_t> kTerminators[] = {{0x0D, 0x0A}, {0x0D}, {0x03}, {0x10, 0x03}};
    o.terminator = kTerminators[(choice >> 3) & 3];
    return o;
}

inline std::vector<CaptureWord> WordsFrom(const std::uint8_t* data, std::size_t size) {
    std::vector<CaptureWord> words;
    for (std::size_t i = 1; i + 1 < size; i += 2) {
        const std::uint8_t kind = data[i];
        const std::uint8_t value = data[i + 1];
        const CaptureWord flags = ((kind & 4) != 0 ? CW_P : 0) | ((kind & 8) != 0 ? CW_F : 0);
        switch (kind & 3) {
        case 0:
            words.push_back(CW_DATA | CW_TXD | flags | value);
            break;
        case 1:
            words.push_back(CW_DATA | flags | value);
            break;
        case 2:
            words.push_back(CW_IDLE | ((kind & 16) != 0 ? CaptureWord{value} << 8 : value));
            break;
        default:
            words.push_back((kind & 16) != 0 ? (CW_DATA | CW_IDLE | value) : CaptureWord{value});
            break;
        }
    }
    return words;
}

inline std::vector<FrameEntry> Entries(const CFrameDecoder& d) {
    std::vector<FrameEntry> entries;
    for (std::uint64_t i = 0; i < d.FrameCount(); ++i) {
        entries.push_back(d.Entry(i));
    }
    return entries;
}

inline void Check(FrameProtocol protocol, const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return;
    }
    const FramingOptions options = OptionsFrom(protocol, data[0]);
    const std::vector<CaptureWord> list = WordsFrom(data, size);
    WordStore words;
    words.append(list.data(), list.size());

    CFrameDecoder whole(options);
    whole.DecodeTo(words, words.size());
    const std::vector<FrameEntry> entries = Entries(whole);

    // Frames in order, without overlap, each from a data word to a data word of its direction, holding
    // every data word between; together every data word of the capture.
    std::uint64_t dataWords = 0;
    for (const CaptureWord w : list) {
        dataWords += IsDataWord(w) ? 1 : 0;
    }
    std::uint64_t covered = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FrameEntry& e = entries[i];
        Require(e.First() <= e.Last() && e.Last() < list.size(), "a frame lies within the words");
        Require(i == 0 || entries[i - 1].Last() < e.First(), "frames in order without overlap");
        Require(IsDataWord(list[e.First()]) && IsDataWord(list[e.Last()]),
                "a frame begins and ends with data");
        std::uint32_t bytes = 0;
        for (std::uint64_t j = e.First(); j <= e.Last(); ++j) {
            if (IsDataWord(list[j])) {
                Require(IsTxd(list[j]) == e.Txd(), "one direction per frame");
                ++bytes;
            }
        }
        Require(bytes == e.ByteCount(), "the byte count is the frame's data words");
        Require(bytes <= ProtocolInfo(protocol).maxBytes, "no frame beyond the protocol's limit");
        Require(((e.Problems() & kProblemOpen) != 0) == (whole.HasOpenFrame() && i + 1 == entries.size()),
                "only the last frame may be open");
        Require(e.replyDistance == 0 || (e.Role() == FrameRole::Response && e.replyDistance <= i),
                "a response refers back to an earlier frame");
        Require(i >= whole.ClosedFrameCount() || whole.Head(i) == ReadFrameHead(protocol, words, e),
                "the index holds the unit and function the frame begins with");
        covered += bytes;
    }
    Require(covered == dataWords, "every data word is in a frame");

    // In pieces of any size the same frames.
    CFrameDecoder pieces(options);
    WordStore growing;
    for (std::size_t at = 0, step = 1; at < list.size(); at += step, step = step * 3 % 17 + 1) {
        const std::size_t n = std::min(step, list.size() - at);
        growing.append(list.data() + at, n);
        pieces.DecodeTo(growing, growing.size());
    }
    Require(Entries(pieces) == entries, "decoding in pieces gives the same frames");

    if (protocol == FrameProtocol::ModbusRtu) {
        // The fast path frames as the word-by-word path does.
        CModbusRtuFramer fast(options.timing, true);
        CModbusRtuFramer slow(options.timing, false);
        std::vector<ClosedFrame> a;
        std::vector<ClosedFrame> b;
        fast.Feed(list, 0, a);
        slow.Feed(list, 0, b);
        Require(a.size() == b.size(), "fast and word-by-word framing close as many frames");
        for (std::size_t i = 0; i < a.size(); ++i) {
            Require(a[i].entry == b[i].entry && a[i].unit == b[i].unit && a[i].function == b[i].function &&
                        a[i].fitsRequest == b[i].fitsRequest && a[i].fitsResponse == b[i].fitsResponse,
                    "fast and word-by-word framing agree");
            const ClosedFrame again = CModbusRtuFramer::Facts(words, a[i].entry);
            Require(again.unit == a[i].unit && again.function == a[i].function &&
                        again.fitsRequest == a[i].fitsRequest && again.fitsResponse == a[i].fitsResponse,
                    "the matcher's facts read again from the words");
        }
    }

    // Read back, summarised and timed, in order and at random.
    CFrameReader reader(whole, words);
    std::vector<std::uint8_t> bytes;
    for (std::uint64_t i = 0; i < whole.FrameCount(); ++i) {
        const Frame ordered = reader.Read(i);
        FrameBytes(words, whole.Entry(i), bytes);
        Require(bytes.size() == ordered.byteCount, "the bytes read back");
        (void)FrameSummary(protocol, bytes, ordered.role, ordered.problems);
        if (i % 7 == 0) {
            const Frame random = whole.WithTimes(words, i);
            Require(random.startMicroseconds == ordered.startMicroseconds &&
                        random.durationMicroseconds == ordered.durationMicroseconds &&
                        random.responseMicroseconds == ordered.responseMicroseconds,
                    "times at random equal times in order");
        }
    }
}

} // namespace decode_fuzz
