#include "decode/CTriggerEngine.h"

#include "capture/ControlLines.h"

#include <algorithm>

namespace {

// Data words kept for the times of frames still open; a frame longer than this gets no response time.
constexpr std::size_t kMaxTimedWords = std::size_t{1} << 18;

bool OnSide(TriggerSide side, CaptureWord word) {
    return side == TriggerSide::Any || (side == TriggerSide::Txd) == IsTxd(word);
}

} // namespace

CTriggerEngine::CTriggerEngine(std::vector<TriggerRule> rules, std::optional<FramingOptions> framing)
    : m_rules(std::move(rules)), m_framing(std::move(framing)),
      m_times(m_framing ? m_framing->timing : LineTiming{}), m_recent(m_rules.size()),
      m_silenceTold(m_rules.size(), false) {
    const bool framed =
        std::any_of(m_rules.begin(), m_rules.end(), [](const TriggerRule& r) { return r.NeedsFraming(); });
    if (framed && m_framing) {
        m_framer = MakeFramer(*m_framing);
    }
}

CTriggerEngine::~CTriggerEngine() = default;

std::vector<TriggerHit> CTriggerEngine::Feed(std::span<const CaptureWord> words) {
    std::vector<TriggerHit> hits;
    for (const CaptureWord word : words) {
        FeedWord(word, hits);
    }
    return hits;
}

void CTriggerEngine::FeedWord(CaptureWord word, std::vector<TriggerHit>& hits) {
    const std::uint64_t index = m_seen;
    const bool data = IsDataWord(word);
    const bool idle = !data && IsIdleWord(word);
    const std::uint64_t start = m_times.NextTicks(word);
    for (std::size_t r = 0; r < m_rules.size(); ++r) {
        const TriggerRule& rule = m_rules[r];
        bool hit = false;
        switch (rule.condition) {
        case TriggerCondition::Bytes:
            if (data && OnSide(rule.side, word) && !rule.bytes.empty()) {
                std::deque<std::uint8_t>& recent = m_recent[r];
                recent.push_back(DataByte(word));
                if (recent.size() > rule.bytes.size()) {
                    recent.pop_front();
                }
                hit = recent.size() == rule.bytes.size() &&
                      std::equal(recent.begin(), recent.end(), rule.bytes.begin());
            }
            break;
        case TriggerCondition::Parity:
            hit = data && OnSide(rule.side, word) && (word & CW_P) != 0;
            break;
        case TriggerCondition::Framing:
            hit = OnSide(rule.side, word) && IsFramingError(word);
            break;
        case TriggerCondition::Break:
            hit = OnSide(rule.side, word) && IsBreak(word);
            break;
        case TriggerCondition::LineEdge:
            if (data && m_lastData) {
                const CaptureWord mask = LineMask(rule.line);
                const bool was = (*m_lastData & mask) != 0;
                const bool is = (word & mask) != 0;
                hit = was != is && (rule.edge == TriggerEdge::Any || (rule.edge == TriggerEdge::Rise) == is);
            }
            break;
        case TriggerCondition::Pause:
            hit = idle && IdleMilliseconds(word) >= rule.milliseconds;
            break;
        case TriggerCondition::Silence:
            // A silence already told live is not told again when its idle word comes.
            hit = idle && IdleMilliseconds(word) >= rule.milliseconds && !m_silenceTold[r];
            break;
        case TriggerCondition::FrameError:
        case TriggerCondition::ModbusException:
        case TriggerCondition::SlowResponse:
            break;
        }
        if (hit) {
            hits.push_back({r, index, index + 1});
        }
    }
    if (data) {
        m_lastData = word;
    }
    std::fill(m_silenceTold.begin(), m_silenceTold.end(), false);
    ++m_seen;
    if (m_framer) {
        if (data) {
            const std::uint64_t character = std::uint64_t{m_times.Timing().bitsPerCharacter} * 1000;
            m_dataTimes.push_back({index, start, start + character});
            if (m_dataTimes.size() > kMaxTimedWords) {
                m_dataTimes.pop_front();
            }
        }
        m_framer->Feed(std::span<const CaptureWord>(&word, 1), index, m_closed);
        TakeFrames(hits);
    }
}

const CTriggerEngine::Timed* CTriggerEngine::TimeOf(std::uint64_t index) const {
    const auto at = std::lower_bound(m_dataTimes.begin(), m_dataTimes.end(), index,
                                     [](const Timed& t, std::uint64_t i) { return t.index < i; });
    return at != m_dataTimes.end() && at->index == index ? &*at : nullptr;
}

void CTriggerEngine::TakeFrames(std::vector<TriggerHit>& hits) {
    const bool modbus = m_framing && IsModbus(m_framing->protocol);
    for (const ClosedFrame& frame : m_closed) {
        const FrameEntry& entry = frame.entry;
        const Timed* first = TimeOf(entry.First());
        const Timed* last = TimeOf(entry.Last());
        const bool exception = modbus && frame.fitsResponse && (frame.function & 0x80) != 0;
        // A response: the frame after a request, from its unit, with its function or that function's
        // exception, and of a response's length.
        std::optional<std::uint64_t> responseTicks;
        if (modbus && m_request && frame.fitsResponse && frame.unit == m_request->unit &&
            (frame.function & 0x7F) == (m_request->function & 0x7F) && first != nullptr) {
            responseTicks = first->start > m_request->end ? first->start - m_request->end : 0;
        }
        for (std::size_t r = 0; r < m_rules.size(); ++r) {
            const TriggerRule& rule = m_rules[r];
            bool hit = false;
            if (rule.condition == TriggerCondition::FrameError) {
                hit = entry.Problems() != 0;
            } else if (rule.condition == TriggerCondition::ModbusException) {
                hit = exception;
            } else if (rule.condition == TriggerCondition::SlowResponse && responseTicks) {
                hit = *responseTicks > std::uint64_t{rule.milliseconds} * m_times.Timing().baudRate;
            }
            if (hit) {
                hits.push_back({r, entry.First(), m_seen});
            }
        }
        if (responseTicks) {
            m_request.reset();
        } else if (modbus && frame.fitsRequest && entry.Problems() == 0 && last != nullptr) {
            m_request = Request{frame.unit, frame.function, entry.Txd(), last->end};
        }
        while (!m_dataTimes.empty() && m_dataTimes.front().index <= entry.Last()) {
            m_dataTimes.pop_front();
        }
    }
    m_closed.clear();
}

std::vector<TriggerHit> CTriggerEngine::Quiet(std::chrono::milliseconds quiet) {
    std::vector<TriggerHit> hits;
    if (m_seen == 0) {
        return hits;
    }
    for (std::size_t r = 0; r < m_rules.size(); ++r) {
        const TriggerRule& rule = m_rules[r];
        if (rule.condition == TriggerCondition::Silence && !m_silenceTold[r] &&
            quiet.count() >= std::int64_t{rule.milliseconds}) {
            hits.push_back({r, m_seen - 1, m_seen});
            m_silenceTold[r] = true;
        }
    }
    return hits;
}
