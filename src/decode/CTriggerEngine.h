#pragma once

#include "capture/CTimeEstimator.h"
#include "decode/FramingOptions.h"
#include "decode/IFramer.h"
#include "decode/TriggerRule.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// One hit of a rule.
struct TriggerHit {
    std::size_t rule = 0; // its place in the engine's rules
    std::uint64_t word =
        0; // the word to mark: the last byte of a sequence, the flagged byte, the word after
           // an edge, the idle word, the first word of a frame, the last word before a silence
    std::uint64_t seen = 0; // the words fed when the hit was found (its actions count from here)
    friend bool operator==(const TriggerHit&, const TriggerHit&) = default;
};

// Looks for the rules' conditions in a capture as it grows: each call takes only the words that came
// since the last one, so a live capture costs the same per word however long it runs. The rules that need
// frames use the framing rule given (none: such rules never hit). The actions are the caller's.
class CTriggerEngine {
public:
    CTriggerEngine(std::vector<TriggerRule> rules, std::optional<FramingOptions> framing);
    CTriggerEngine(const CTriggerEngine&) = delete;
    CTriggerEngine& operator=(const CTriggerEngine&) = delete;
    ~CTriggerEngine();

    [[nodiscard]] const std::vector<TriggerRule>& Rules() const { return m_rules; }
    // Words fed so far: the next word fed has this raw index.
    [[nodiscard]] std::uint64_t Seen() const { return m_seen; }

    // The next words of the capture; the hits they complete, in the order found (frame rules report a
    // frame when it closes, so their hit word may lie in an earlier call's words).
    std::vector<TriggerHit> Feed(std::span<const CaptureWord> words);
    // Live: no word has come for `quiet`. A silence rule hits once per silence, at the last word (none
    // before the first word).
    std::vector<TriggerHit> Quiet(std::chrono::milliseconds quiet);

private:
    struct Timed {
        std::uint64_t index;
        std::uint64_t start; // ticks
        std::uint64_t end;
    };
    void FeedWord(CaptureWord word, std::vector<TriggerHit>& hits);
    void TakeFrames(std::vector<TriggerHit>& hits);
    [[nodiscard]] const Timed* TimeOf(std::uint64_t index) const;

    std::vector<TriggerRule> m_rules;
    std::optional<FramingOptions> m_framing;
    std::unique_ptr<IFramer> m_framer;
    CTimeEstimator m_times;
    std::uint64_t m_seen = 0;
    // Per rule of bytes: the latest bytes of its side, as many as the sequence is long.
    std::vector<std::deque<std::uint8_t>> m_recent;
    std::optional<CaptureWord> m_lastData; // for the edges
    std::vector<bool> m_silenceTold;       // per rule: the current silence has hit it
    std::vector<ClosedFrame> m_closed;
    std::deque<Timed> m_dataTimes; // data words not yet in a closed frame, for the frames' times
    // The latest request that has no response yet.
    struct Request {
        std::uint8_t unit;
        std::uint8_t function;
        bool txd;
        std::uint64_t end; // ticks
    };
    std::optional<Request> m_request;
};
