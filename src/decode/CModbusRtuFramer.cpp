#include "decode/CModbusRtuFramer.h"

#include "decode/Checksums.h"
#include "decode/ModbusFunctions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr CaptureWord kShapeMask = CW_DATA | CW_IDLE | CW_TXD | CW_P | CW_F;

// The lengths a clean frame of function code fc may have, for the frame at once: a request and a
// response, each 3 bytes (address, CRC) plus a PDU of `base` bytes and, where it has one, the byte count
// found at frame offset `countAt` (two bytes where wide). Functions without a length of their own, and
// unknown ones, take the word-by-word path. Both roles are read the same way, without a branch:
// (((frame[countAt] << 8) | frame[countAt + 1]) >> shift) & mask is the byte count.
struct Shape {
    std::uint16_t whole = 0; // 3 + base; 0: no frame of this role
    std::uint16_t mask = 0;  // 0: no byte count
    std::uint8_t countAt = 0;
    std::uint8_t shift = 0;
};
struct FastShape {
    std::array<Shape, 2> role{}; // request, response
    bool usable = false;
};
using FastShapes = std::array<FastShape, 256>;

Shape ShapeOf(const ModbusLength& length) {
    Shape s;
    s.whole = static_cast<std::uint16_t>(3 + length.base);
    if (length.countAt >= 0) {
        s.countAt = static_cast<std::uint8_t>(1 + length.countAt);
        s.mask = length.countBytes == 2 ? 0xFFFF : 0xFF;
        s.shift = length.countBytes == 2 ? 0 : 8;
    }
    return s;
}

FastShapes MakeShapes() {
    FastShapes t{};
    for (unsigned fc = 0; fc < 256; ++fc) {
        const ModbusFunctionInfo* info = FindModbusFunction(static_cast<std::uint8_t>(fc & 0x7F));
        if (info == nullptr) {
            continue;
        }
        if ((fc & kModbusExceptionBit) != 0) {
            t[fc].role[1].whole = 5;
            t[fc].usable = true;
        } else if (info->request.base != 0 && info->response.base != 0) {
            t[fc].role[0] = ShapeOf(info->request);
            t[fc].role[1] = ShapeOf(info->response);
            t[fc].usable = true;
        }
    }
    return t;
}

const FastShapes kFastShapes = MakeShapes();

inline std::size_t Length(const Shape& s, const CaptureWord* w) {
    const std::uint32_t count =
        ((((w[s.countAt] & 0xFF) << 8) | (w[s.countAt + 1] & 0xFF)) >> s.shift) & s.mask;
    return s.whole == 0 ? 0 : s.whole + count;
}

// The CRC of the data bytes of `count` words, eight at a time; `differ` collects every word's difference
// from a clean data word of the frame's direction.
inline std::uint16_t CleanWordsCrc(const CaptureWord* w, std::size_t count, std::uint16_t crc,
                                   CaptureWord want, CaptureWord& differ) {
    const auto& t = kCrc16ModbusTables;
    while (count >= 8) {
        differ |= ((w[0] & kShapeMask) ^ want) | ((w[1] & kShapeMask) ^ want) | ((w[2] & kShapeMask) ^ want) |
                  ((w[3] & kShapeMask) ^ want) | ((w[4] & kShapeMask) ^ want) | ((w[5] & kShapeMask) ^ want) |
                  ((w[6] & kShapeMask) ^ want) | ((w[7] & kShapeMask) ^ want);
        crc = static_cast<std::uint16_t>(t[7][(w[0] ^ crc) & 0xFF] ^ t[6][(w[1] ^ (crc >> 8)) & 0xFF] ^
                                         t[5][w[2] & 0xFF] ^ t[4][w[3] & 0xFF] ^ t[3][w[4] & 0xFF] ^
                                         t[2][w[5] & 0xFF] ^ t[1][w[6] & 0xFF] ^ t[0][w[7] & 0xFF]);
        w += 8;
        count -= 8;
    }
    // The rest, four, two and one at a time: after two bytes the CRC before them is shifted out whole.
    if ((count & 4) != 0) {
        differ |= ((w[0] & kShapeMask) ^ want) | ((w[1] & kShapeMask) ^ want) | ((w[2] & kShapeMask) ^ want) |
                  ((w[3] & kShapeMask) ^ want);
        crc = static_cast<std::uint16_t>(t[3][(w[0] ^ crc) & 0xFF] ^ t[2][(w[1] ^ (crc >> 8)) & 0xFF] ^
                                         t[1][w[2] & 0xFF] ^ t[0][w[3] & 0xFF]);
        w += 4;
    }
    if ((count & 2) != 0) {
        differ |= ((w[0] & kShapeMask) ^ want) | ((w[1] & kShapeMask) ^ want);
        crc = static_cast<std::uint16_t>(t[1][(w[0] ^ crc) & 0xFF] ^ t[0][(w[1] ^ (crc >> 8)) & 0xFF]);
        w += 2;
    }
    if ((count & 1) != 0) {
        differ |= (w[0] & kShapeMask) ^ want;
        crc = Crc16ModbusByte(crc, static_cast<std::uint8_t>(w[0]));
    }
    return crc;
}

} // namespace

CModbusRtuFramer::CModbusRtuFramer(LineTiming timing, bool fastPath) : m_timing(timing), m_fast(fastPath) {
    const double character = timing.bitsPerCharacter * 1000.0 / std::max<std::uint32_t>(timing.baudRate, 1);
    const bool fast = timing.baudRate > 19200;
    const double silence = fast ? 1.75 : 3.5 * character;
    const double gap = fast ? 0.75 : 1.5 * character;
    m_silence = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::floor(silence)));
    m_gapMin = static_cast<std::uint32_t>(std::floor(gap)) + 1;
}

ClosedFrame CModbusRtuFramer::Closed(std::uint16_t problems) const {
    ClosedFrame c = m_frame.Entry(problems);
    c.unit = m_head[0];
    c.function = m_head[1];
    c.fitsRequest = m_candidates.FitsRequest(m_frame.bytes);
    c.fitsResponse = m_candidates.FitsResponse(m_frame.bytes);
    return c;
}

void CModbusRtuFramer::CloseOpen(std::vector<ClosedFrame>& closed, std::uint16_t more) {
    const std::uint32_t n = m_frame.bytes;
    std::uint16_t problems = more;
    if (((more | m_frame.problems) & kProblemLong) == 0) {
        const std::uint32_t shortest = m_candidates.Shortest();
        if (n < 4 || (m_candidates.knownFunction && shortest != 0 && n < shortest)) {
            problems |= kProblemShort;
        } else if (m_crc != 0) {
            problems |= kProblemCrc;
        } else if (!m_candidates.FitsRequest(n) && !m_candidates.FitsResponse(n)) {
            problems |= kProblemFormat;
        }
    }
    if (n >= 2 && !m_candidates.knownFunction) {
        problems |= kProblemFunction;
    }
    closed.push_back(Closed(problems));
    m_frame.open = false;
}

void CModbusRtuFramer::Step(CaptureWord w, std::uint64_t i, std::vector<ClosedFrame>& closed) {
    if (IsDataWord(w)) {
        if (m_frame.open && OtherDirection(m_frame, w)) {
            CloseOpen(closed, 0);
            m_overrun = false;
        }
        if (m_frame.open && m_frame.SpanFull(i)) {
            CloseOpen(closed, kProblemLong);
            m_overrun = true;
        }
        if (!m_frame.open) {
            m_frame.Start(i, w, m_overrun ? kProblemLong : 0);
            m_crc = kCrc16ModbusInit;
            m_head.fill(0);
        } else {
            m_frame.Add(i, w);
        }
        const std::uint32_t n = m_frame.bytes;
        m_crc = Crc16ModbusByte(m_crc, DataByte(w));
        if (n <= m_head.size()) {
            m_head[n - 1] = DataByte(w);
            m_candidates = ModbusCandidates::For(m_head.data(), n, 2);
        }
        if (n >= 4 && m_crc == 0 && (m_candidates.FitsRequest(n) || m_candidates.FitsResponse(n))) {
            // A good frame: also the end of a run past the limit, which it brings back in step.
            m_frame.problems = static_cast<std::uint16_t>(m_frame.problems & ~kProblemLong);
            closed.push_back(Closed(m_candidates.knownFunction ? 0 : kProblemFunction));
            m_frame.open = false;
            m_overrun = false;
        } else if (n >= kMaxBytes) {
            CloseOpen(closed, kProblemLong);
            m_overrun = true;
        }
    } else if (IsIdleWord(w)) {
        const std::uint32_t ms = IdleMilliseconds(w);
        if (ms >= m_silence) {
            if (m_frame.open) {
                CloseOpen(closed, 0);
            }
            m_overrun = false;
        } else if (m_frame.open && ms >= m_gapMin) {
            m_frame.problems |= kProblemGap;
        }
    }
}

namespace {

// Frames a whole clean frame starting at w[0] at once into `frame`; the words taken, or 0 to go word by
// word. Inlined into the loop, so that the frame stays in registers until it is written to the index.
[[gnu::always_inline]] inline std::size_t TryFast(const CaptureWord* w, std::size_t available,
                                                  std::uint64_t i, ClosedFrame& frame) {
    constexpr std::size_t kMaxBytes = CModbusRtuFramer::kMaxBytes;
    // The byte counts lie within the first 12 words; a frame nearer the end of the words goes word by word.
    if (available < 12) {
        return 0;
    }
    const CaptureWord want = CW_DATA | (w[0] & CW_TXD);
    const auto fc = static_cast<std::uint8_t>(w[1]);
    const FastShape& shape = kFastShapes[fc];
    if (!shape.usable) {
        return 0;
    }
    const std::size_t request = Length(shape.role[0], w);
    const std::size_t response = Length(shape.role[1], w);
    // The shorter length first, where the frame has two.
    const std::size_t low = std::min(request, response);
    const std::size_t high = std::max(request, response);
    const std::size_t first = low != 0 ? low : high;
    const std::size_t second = low != 0 ? high : 0;
    // Both within the limit and the words at hand, or word by word.
    if (std::max(first, second) > std::min<std::size_t>(kMaxBytes, available)) {
        return 0;
    }
    CaptureWord differ = 0;
    std::uint16_t crc = CleanWordsCrc(w, first, kCrc16ModbusInit, want, differ);
    std::size_t length = first;
    if (crc != 0 && second > first) {
        crc = CleanWordsCrc(w + first, second - first, crc, want, differ);
        length = second;
    }
    if (crc != 0 || differ != 0) {
        return 0;
    }
    frame.entry =
        FrameEntry::Make(i, i + length - 1, static_cast<std::uint32_t>(length), (want & CW_TXD) != 0, 0);
    frame.unit = static_cast<std::uint8_t>(w[0]);
    frame.function = fc;
    frame.fitsRequest = length == request;
    frame.fitsResponse = length == response;
    return length;
}

} // namespace

template <class Emit>
void CModbusRtuFramer::Run(std::span<const CaptureWord> words, std::uint64_t index, Emit&& emit) {
    const CaptureWord* w = words.data();
    const std::size_t n = words.size();
    std::size_t k = 0;
    while (k < n) {
        if (m_fast && !m_frame.open && !m_overrun) {
            // Between frames a pause or a word of no kind changes nothing.
            while (k < n && !IsDataWord(w[k])) {
                ++k;
            }
            if (k == n) {
                break;
            }
            ClosedFrame frame;
            const std::size_t taken = TryFast(w + k, n - k, index + k, frame);
            if (taken != 0) {
                emit(frame);
                k += taken;
                continue;
            }
        }
        m_stepped.clear();
        Step(w[k], index + k, m_stepped);
        for (ClosedFrame& c : m_stepped) {
            emit(c);
        }
        ++k;
    }
}

void CModbusRtuFramer::Feed(std::span<const CaptureWord> words, std::uint64_t index,
                            std::vector<ClosedFrame>& closed) {
    Run(words, index, [&](ClosedFrame& c) { closed.push_back(c); });
}

void CModbusRtuFramer::FeedInto(std::span<const CaptureWord> words, std::uint64_t index,
                                CTransactionMatcher* matcher, CFrameIndex& frames) {
    if (matcher == nullptr) {
        Run(words, index, [&](ClosedFrame& c) { frames.push_back(c.entry); });
        return;
    }
    Run(words, index, [&](ClosedFrame& c) {
        matcher->Match(c, frames.size(), frames);
        // The head the framer read: the frame's first two bytes.
        frames.push_back(c.entry,
                         c.entry.ByteCount() >= 2 ? FrameHead{c.unit, c.function, true} : FrameHead{});
    });
}

std::optional<ClosedFrame> CModbusRtuFramer::OpenFrame() const {
    if (!m_frame.open) {
        return std::nullopt;
    }
    return Closed(static_cast<std::uint16_t>(
        kProblemOpen | (m_candidates.knownFunction || m_frame.bytes < 2 ? 0 : kProblemFunction)));
}

ClosedFrame CModbusRtuFramer::Facts(const WordStore& words, const FrameEntry& entry) {
    std::array<std::uint8_t, 12> head{};
    std::size_t have = 0;
    for (std::uint64_t i = entry.First(); i <= entry.Last() && have < head.size(); ++i) {
        if (IsDataWord(words[i])) {
            head[have++] = DataByte(words[i]);
        }
    }
    const ModbusCandidates c = ModbusCandidates::For(head.data(), have, 2);
    ClosedFrame f{entry, head[0], head[1], c.FitsRequest(entry.ByteCount()),
                  c.FitsResponse(entry.ByteCount())};
    return f;
}
