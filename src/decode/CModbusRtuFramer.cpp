#include "decode/CModbusRtuFramer.h"

#include "decode/Checksums.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr CaptureWord kShapeMask = CW_DATA | CW_IDLE | CW_TXD | CW_P | CW_F;

// The CRC of the data bytes of `count` words, eight at a time.
std::uint16_t WordsCrc(const CaptureWord* w, std::size_t count, std::uint16_t crc) {
    static const std::uint16_t* const t[8] = {Crc16ModbusTable(0), Crc16ModbusTable(1), Crc16ModbusTable(2),
                                              Crc16ModbusTable(3), Crc16ModbusTable(4), Crc16ModbusTable(5),
                                              Crc16ModbusTable(6), Crc16ModbusTable(7)};
    while (count >= 8) {
        crc = static_cast<std::uint16_t>(t[7][(w[0] ^ crc) & 0xFF] ^ t[6][(w[1] ^ (crc >> 8)) & 0xFF] ^
                                         t[5][w[2] & 0xFF] ^ t[4][w[3] & 0xFF] ^ t[3][w[4] & 0xFF] ^
                                         t[2][w[5] & 0xFF] ^ t[1][w[6] & 0xFF] ^ t[0][w[7] & 0xFF]);
        w += 8;
        count -= 8;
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

// Whether every one of `count` words is a data word of direction `txd` without a flag.
bool Clean(const CaptureWord* w, std::size_t count, CaptureWord txd) {
    CaptureWord differ = 0;
    for (std::size_t k = 0; k < count; ++k) {
        differ |= (w[k] & kShapeMask) ^ (CW_DATA | txd);
    }
    return differ == 0;
}

} // namespace

CModbusRtuFramer::CModbusRtuFramer(LineTiming timing, bool fastPath) : m_fast(fastPath) {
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
    if ((more & kProblemLong) == 0) {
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
    const CaptureWord txd = w[0] & CW_TXD;
    if ((w[0] & kShapeMask) != (CW_DATA | txd) || available < 4) {
        return 0;
    }
    std::array<std::uint8_t, 12> head{};
    const std::size_t have = std::min(head.size(), available);
    for (std::size_t k = 0; k < have; ++k) {
        head[k] = static_cast<std::uint8_t>(w[k]);
    }
    const ModbusCandidates c = ModbusCandidates::For(head.data(), have, 2);
    if (!c.knownFunction || c.request < ModbusCandidates::kNone || c.response < ModbusCandidates::kNone) {
        return 0;
    }
    int first = c.request;
    int second = c.response;
    if (first == ModbusCandidates::kNone || (second != ModbusCandidates::kNone && second < first)) {
        std::swap(first, second);
    }
    const std::size_t lengths[2] = {static_cast<std::size_t>(first), static_cast<std::size_t>(second)};
    std::uint16_t crc = kCrc16ModbusInit;
    std::size_t done = 0;
    for (const std::size_t length : lengths) {
        if (length == 0 || length > kMaxBytes || length > available || length <= done) {
            return 0;
        }
        if (!Clean(w + done, length - done, txd)) {
            return 0;
        }
        crc = WordsCrc(w + done, length - done, crc);
        done = length;
        if (crc == 0) {
            ClosedFrame f{
                FrameEntry::Make(i, i + length - 1, static_cast<std::uint32_t>(length), txd != 0, 0)};
            f.unit = head[0];
            f.function = head[1];
            f.fitsRequest = c.FitsRequest(static_cast<std::uint32_t>(length));
            f.fitsResponse = c.FitsResponse(static_cast<std::uint32_t>(length));
            closed.push_back(f);
            return length;
        }
    }
    return 0;
}

void CModbusRtuFramer::Feed(std::span<const CaptureWord> words, std::uint64_t index,
                            std::vector<ClosedFrame>& closed) {
    const CaptureWord* w = words.data();
    const std::size_t n = words.size();
    std::size_t k = 0;
    while (k < n) {
        if (m_fast && !m_frame.open && !m_overrun && IsDataWord(w[k])) {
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
