#include "decode/CLiveRecords.h"

#include "capture/PcapExport.h"
#include "capture/PcapWriter.h"

#include <algorithm>

namespace {

constexpr CaptureWord kRunKey = CW_DATA | CW_TXD | CW_P | CW_F | CW_LINE_MASK;
// Data words kept for a frame that does not close; older ones are dropped from it.
constexpr std::size_t kMaxPendingWords = std::size_t{1} << 20;
// The framer takes the words in pieces this large, so that a frame of the longest kind and a piece fit in
// the pending words together: no word of a frame is dropped before it is written.
constexpr std::size_t kFeedWords = 4096;

} // namespace

CLiveRecords::CLiveRecords(LineTiming timing, std::uint64_t startMicroseconds,
                           std::optional<FramingOptions> framing, Events events)
    : m_times(timing), m_start(startMicroseconds), m_events(events) {
    if (framing) {
        m_framer = MakeFramer(*framing);
    }
}

CLiveRecords::~CLiveRecords() = default;

void CLiveRecords::FileHeader(std::string& out) {
    CPcapWriter(out).FileHeader();
}

bool CLiveRecords::IsBreak(CaptureWord w) const {
    return m_events == Events::LinesAndBreaks && ::IsBreak(w);
}

void CLiveRecords::NoteLines(CaptureWord word, std::uint64_t time, std::string& out) {
    if (m_events == Events::DataOnly) {
        return;
    }
    const CaptureWord lines = word & CW_LINE_MASK;
    if (m_lines && *m_lines != lines) {
        CPcapWriter(out).Packet(time, kPcapStatusChange, PcapControlLines(word), {});
    }
    m_lines = lines;
}

void CLiveRecords::Feed(std::span<const CaptureWord> words, std::string& out) {
    if (m_framer) {
        for (std::size_t at = 0; at < words.size(); at += kFeedWords) {
            const std::span<const CaptureWord> piece =
                words.subspan(at, std::min(kFeedWords, words.size() - at));
            const std::uint64_t first = m_next;
            for (const CaptureWord w : piece) {
                const std::uint64_t time = m_start + m_times.Microseconds(m_times.NextTicks(w));
                if (IsDataWord(w)) {
                    m_pending.push_back({m_next, w, time});
                    if (m_pending.size() > kMaxPendingWords) {
                        m_pending.pop_front();
                    }
                }
                ++m_next;
            }
            m_framer->Feed(piece, first, m_closed);
            TakeClosed(out);
        }
        return;
    }
    for (const CaptureWord w : words) {
        const std::uint64_t time = m_start + m_times.Microseconds(m_times.NextTicks(w));
        ++m_next;
        if (!IsDataWord(w)) {
            EndRun(out);
            continue;
        }
        if ((w & kRunKey) != m_runKey || m_payload.size() == kPcapMaxPayload || IsBreak(w)) {
            EndRun(out);
        }
        NoteLines(w, time, out);
        if (IsBreak(w)) {
            CPcapWriter(out).Packet(time, kPcapSerialBreak, PcapControlLines(w), {});
            continue;
        }
        if (m_payload.empty()) {
            m_runKey = w & kRunKey;
            m_runTime = time;
        }
        m_payload += static_cast<char>(DataByte(w));
    }
}

void CLiveRecords::EndRun(std::string& out) {
    if (m_payload.empty()) {
        return;
    }
    CPcapWriter writer(out);
    const std::uint8_t lines = PcapControlLines(m_runKey);
    if ((m_runKey & CW_P) != 0) {
        writer.Packet(m_runTime, kPcapParityError, lines, {});
    }
    if ((m_runKey & CW_F) != 0) {
        writer.Packet(m_runTime, kPcapFramingError, lines, {});
    }
    writer.Packet(m_runTime, (m_runKey & CW_TXD) != 0 ? kPcapDataTxStart : kPcapDataRxStart, lines,
                  m_payload);
    m_payload.clear();
}

void CLiveRecords::TakeClosed(std::string& out) {
    for (const ClosedFrame& frame : m_closed) {
        WriteFrame(frame.entry, out);
    }
    m_closed.clear();
}

void CLiveRecords::WriteFrame(const FrameEntry& entry, std::string& out) {
    std::string bytes;
    bool parity = false;
    bool framing = false;
    bool brk = false;
    std::optional<Timed> first;
    for (const Timed& t : m_pending) {
        if (t.index > entry.Last()) {
            break;
        }
        if (t.index < entry.First() || IsTxd(t.word) != entry.Txd()) {
            continue;
        }
        if (!first) {
            first = t;
        }
        NoteLines(t.word, t.microseconds, out);
        parity = parity || (t.word & CW_P) != 0;
        brk = brk || IsBreak(t.word);
        framing = framing || ((t.word & CW_F) != 0 && !IsBreak(t.word));
        bytes += static_cast<char>(DataByte(t.word));
    }
    while (!m_pending.empty() && m_pending.front().index <= entry.Last()) {
        m_pending.pop_front();
    }
    if (!first) {
        return;
    }
    CPcapWriter writer(out);
    const std::uint64_t time = first->microseconds;
    const std::uint8_t lines = PcapControlLines(first->word);
    if (parity) {
        writer.Packet(time, kPcapParityError, lines, {});
    }
    if (framing) {
        writer.Packet(time, kPcapFramingError, lines, {});
    }
    if (brk) {
        writer.Packet(time, kPcapSerialBreak, lines, {});
    }
    for (std::size_t at = 0; at < bytes.size(); at += kPcapMaxPayload) {
        writer.Packet(time, entry.Txd() ? kPcapDataTxStart : kPcapDataRxStart, lines,
                      std::string_view(bytes).substr(at, kPcapMaxPayload));
    }
}

void CLiveRecords::Flush(std::string& out) {
    EndRun(out);
}

void CLiveRecords::Quiet(std::uint32_t milliseconds, std::string& out) {
    EndRun(out);
    if (!m_framer) {
        return;
    }
    const std::optional<std::uint32_t> sync = m_framer->SyncMilliseconds();
    if (!sync || milliseconds < *sync) {
        return;
    }
    if (const std::optional<ClosedFrame> open = m_framer->OpenFrame()) {
        WriteFrame(open->entry, out);
        // A pause this long leaves the framer as new; the idle word that comes later finds nothing open.
        m_framer = m_framer->Fresh();
    }
}

void CLiveRecords::Finish(std::string& out) {
    EndRun(out);
    if (m_framer) {
        if (const std::optional<ClosedFrame> open = m_framer->OpenFrame()) {
            WriteFrame(open->entry, out);
        }
    }
}
