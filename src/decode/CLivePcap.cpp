#include "decode/CLivePcap.h"

#include "capture/PcapExport.h"
#include "capture/PcapWriter.h"

namespace {

constexpr CaptureWord kRunKey = CW_DATA | CW_TXD | CW_P | CW_F | CW_LINE_MASK;
// Data words kept for a frame that does not close; older ones are dropped from it.
constexpr std::size_t kMaxPendingWords = std::size_t{1} << 20;

void Flagged(CPcapWriter& writer, std::uint64_t time, CaptureWord flags, std::uint8_t lines) {
    if ((flags & CW_P) != 0) {
        writer.Packet(time, kPcapParityError, lines, {});
    }
    if ((flags & CW_F) != 0) {
        writer.Packet(time, kPcapFramingError, lines, {});
    }
}

} // namespace

CLivePcap::CLivePcap(LineTiming timing, std::uint64_t startMicroseconds,
                     std::optional<FramingOptions> framing)
    : m_times(timing), m_start(startMicroseconds) {
    if (framing) {
        m_framer = MakeFramer(*framing);
    }
}

CLivePcap::~CLivePcap() = default;

void CLivePcap::FileHeader(std::string& out) {
    CPcapWriter(out).FileHeader();
}

void CLivePcap::Feed(std::span<const CaptureWord> words, std::string& out) {
    for (const CaptureWord w : words) {
        const std::uint64_t time = m_start + m_times.Microseconds(m_times.NextTicks(w));
        const std::uint64_t index = m_next++;
        if (m_framer) {
            if (IsDataWord(w)) {
                m_pending.push_back({index, w, time});
                if (m_pending.size() > kMaxPendingWords) {
                    m_pending.pop_front();
                }
            }
            m_framer->Feed(std::span<const CaptureWord>(&w, 1), index, m_closed);
            for (const ClosedFrame& frame : m_closed) {
                WriteFrame(frame.entry, out);
            }
            m_closed.clear();
            continue;
        }
        if (!IsDataWord(w)) {
            EndRun(out);
            continue;
        }
        if ((w & kRunKey) != m_runKey || m_payload.size() == kPcapMaxPayload) {
            EndRun(out);
        }
        if (m_payload.empty()) {
            m_runKey = w & kRunKey;
            m_runTime = time;
        }
        m_payload += static_cast<char>(DataByte(w));
    }
}

void CLivePcap::EndRun(std::string& out) {
    if (m_payload.empty()) {
        return;
    }
    CPcapWriter writer(out);
    const std::uint8_t lines = PcapControlLines(m_runKey);
    Flagged(writer, m_runTime, m_runKey, lines);
    writer.Packet(m_runTime, (m_runKey & CW_TXD) != 0 ? kPcapDataTxStart : kPcapDataRxStart, lines,
                  m_payload);
    m_payload.clear();
}

void CLivePcap::WriteFrame(const FrameEntry& entry, std::string& out) {
    std::string bytes;
    CaptureWord flags = 0;
    std::optional<Timed> first;
    for (const Timed& t : m_pending) {
        if (t.index > entry.Last()) {
            break;
        }
        if (t.index >= entry.First() && IsTxd(t.word) == entry.Txd()) {
            if (!first) {
                first = t;
            }
            flags |= t.word & (CW_P | CW_F);
            bytes += static_cast<char>(DataByte(t.word));
        }
    }
    while (!m_pending.empty() && m_pending.front().index <= entry.Last()) {
        m_pending.pop_front();
    }
    if (!first) {
        return;
    }
    CPcapWriter writer(out);
    const std::uint8_t lines = PcapControlLines(first->word);
    Flagged(writer, first->microseconds, flags, lines);
    for (std::size_t at = 0; at < bytes.size(); at += kPcapMaxPayload) {
        writer.Packet(first->microseconds, entry.Txd() ? kPcapDataTxStart : kPcapDataRxStart, lines,
                      std::string_view(bytes).substr(at, kPcapMaxPayload));
    }
}

void CLivePcap::Flush(std::string& out) {
    EndRun(out);
}

void CLivePcap::Finish(std::string& out) {
    EndRun(out);
    if (m_framer) {
        if (const std::optional<ClosedFrame> open = m_framer->OpenFrame()) {
            WriteFrame(open->entry, out);
        }
    }
}
