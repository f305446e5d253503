#include "decode/CModbusRtuFramer.h"

#include "decode/Checksums.h"
#include "decode/ModbusFunctions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr CaptureWord kShapeMask = CW_DATA | CW_IDLE | CW_TXD | CW_P | CW_F;

// The lengths a clean frame of function code fc may have, for the frame at once: a request and a
// response, each 3 bytes (address, CRC) plus a PDU of `base` bytes and, where it has one, the byte count
// found at frame offset `countAt` (two bytes where `wide`). Functions without a length of their own, and
// unknown ones, take the word-by-word path.
struct Shape {
    std::uint8_t base = 0; // 0: no frame of this role
    std::uint8_t countAt = 0;
    bool counted = false;
    bool wide = false;
};
struct FastShapes {
    std::array<Shape, 256> request{};
    std::array<Shape, 256> response{};
    std::array<bool, 256> usable{};
};

Shape ShapeOf(const ModbusLength& length) {
    Shape s;
    s.base = length.base;
    s.counted = length.countAt >= 0;
    s.countAt = static_cast<std::uint8_t>(s.counted ? 1 + length.countAt : 0);
    s.wide = length.countBytes == 2;
    return s;
}

const FastShapes& Shapes() {
    static const FastShapes shapes = [] {
        FastShapes t;
        for (unsigned fc = 0; fc < 256; ++fc) {
            const ModbusFunctionInfo* info = FindModbusFunction(static_cast<std::uint8_t>(fc & 0x7F));
            if (info == nullptr) {
                continue;
            }
            if ((fc & kModbusExceptionBit) != 0) {
                t.response[fc].base = 2;
                t.usable[fc] = true;
            } else if (info->request.base != 0 && info->response.base != 0) {
                t.request[fc] = ShapeOf(info->request);
                t.response[fc] = ShapeOf(info->response);
                t.usable[fc] = true;
            }
        }
        return t;
    }();
    return shapes;
}

inline std::size_t Length(const Shape& s, const CaptureWord* w) {
    if (s.base == 0) {
        return 0;
    }
    std::size_t count = 0;
    if (s.counted) {
        count = s.wide ? ((w[s.countAt] & 0xFF) << 8) | (w[s.countAt + 1] & 0xFF) : w[s.countAt] & 0xFF;
    }
    return 3 + s.base + count;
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
    for (std::size_t k = 0; k < count; ++k) {
        differ |= (w[k] & kShapeMask) ^ want;
    }
    if (count == 1) {
        return Crc16ModbusByte(crc, static_cast<std::uint8_t>(w[0]));
    }
    if (count >= 2) {
        std::uint16_t next = static_cast<std::uint16_t>(t[count - 1][(w[0] ^ crc) & 0xFF] ^
                                                        t[count - 2][(w[1] ^ (crc >> 8)) & 0xFF]);
        for (std::size_t k = 2; k < count; ++k) {
            next ^= t[count - 1 - k][w[k] & 0xFF];
        }
        crc = next;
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

std::size_t CModbusRtuFramer::TryFast(const CaptureWord* w, std::size_t available, std::uint64_t i,
                                      std::vector<ClosedFrame>& closed) {
    // The byte counts lie within the first 12 words; a frame nearer the end of the words goes word by word.
    if (available < 12) {
        return 0;
    }
    const CaptureWord want = CW_DATA | (w[0] & CW_TXD);
    const auto fc = static_cast<std::uint8_t>(w[1]);
    const FastShapes& shapes = Shapes();
    if (!shapes.usable[fc]) {
        return 0;
    }
    const std::size_t request = Length(shapes.request[fc], w);
    const std::size_t response = Length(shapes.response[fc], w);
    std::size_t first = request;
    std::size_t second = response;
    if (first == 0 || (second != 0 && second < first)) {
        std::swap(first, second);
    }
    // Both within the limit and the words at hand, or word by word.
    if (first == 0 || std::max(first, second) > std::min<std::size_t>(kMaxBytes, available)) {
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
    ClosedFrame& f = closed.emplace_back();
    f.entry =
        FrameEntry::Make(i, i + length - 1, static_cast<std::uint32_t>(length), (want & CW_TXD) != 0, 0);
    f.unit = static_cast<std::uint8_t>(w[0]);
    f.function = fc;
    f.fitsRequest = length == request;
    f.fitsResponse = length == response;
    return length;
}

void CModbusRtuFramer::Feed(std::span<const CaptureWord> words, std::uint64_t index,
                            std::vector<ClosedFrame>& closed) {
    const CaptureWord* w = words.data();
    const std::size_t n = words.size();
    std::size_t k = 0;
    while (k < n) {
        if (m_fast && !m_frame.open && !m_overrun) {
            if (!IsDataWord(w[k])) {
                // Between frames a pause or a word of no kind changes nothing.
                ++k;
                continue;
            }
            const std::size_t taken = TryFast(w + k, n - k, index + k, closed);
            if (taken != 0) {
                k += taken;
                continue;
            }
        }
        Step(w[k], index + k, closed);
        ++k;
    }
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
