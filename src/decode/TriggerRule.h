#pragma once

#include "capture/CaptureWord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a trigger waits for.
enum class TriggerCondition : std::uint8_t {
    Bytes,           // a byte sequence on one side or either
    Parity,          // a data word with the parity flag (P)
    Framing,         // a data word with the framing flag (F) and a byte other than 0x00
    Break,           // a break: the box reports it as the byte 0x00 with the framing flag (F)
    LineEdge,        // a control line changes between two data words
    Pause,           // an idle-time word of at least `milliseconds`
    Silence,         // no word for at least `milliseconds` (live), or an idle-time word that long
    FrameError,      // with a framing rule: a frame with a problem
    ModbusException, // with a Modbus rule: an exception response (function code with 0x80)
    SlowResponse,    // with a Modbus rule: a response that starts more than `milliseconds` after its request
};

enum class TriggerSide : std::uint8_t { Any, Txd, Rxd };
enum class TriggerEdge : std::uint8_t { Any, Rise, Fall };

// What is done on a hit.
enum class TriggerAction : std::uint8_t {
    Mark,     // the hit word is marked
    Stop,     // recording or monitoring ends `after` words after the hit
    Snapshot, // the recorder keeps a file of the `after` words before the hit and the `after` after it
};

inline constexpr std::size_t kMaxTriggerBytes = 64;
inline constexpr std::uint64_t kDefaultSnapshotWords = 1000;

// One rule, written as comma-separated key=value pairs (see ParseTriggerRule).
struct TriggerRule {
    TriggerCondition condition = TriggerCondition::Bytes;
    TriggerSide side = TriggerSide::Any;
    std::vector<std::uint8_t> bytes; // Bytes
    ControlLine line = ControlLine::Cts;
    TriggerEdge edge = TriggerEdge::Any;
    std::uint32_t milliseconds = 0; // Pause, Silence, SlowResponse
    TriggerAction action = TriggerAction::Mark;
    std::uint64_t after = 0; // Stop: words after the hit; Snapshot: words on either side

    [[nodiscard]] bool NeedsFraming() const {
        return condition == TriggerCondition::FrameError || condition == TriggerCondition::ModbusException ||
               condition == TriggerCondition::SlowResponse;
    }
    [[nodiscard]] bool NeedsModbus() const {
        return condition == TriggerCondition::ModbusException || condition == TriggerCondition::SlowResponse;
    }
    friend bool operator==(const TriggerRule&, const TriggerRule&) = default;
};

// A rule that cannot be read: the message for the user, in Japanese or in English.
struct TriggerRuleError {
    std::string japanese;
    std::string english;
    [[nodiscard]] const std::string& Message(bool inEnglish = false) const {
        return inEnglish ? english : japanese;
    }
};

// Reads a rule such as "on=hex:0D0A,side=rxd,action=stop,after=1000". Keys:
//   on=hex:HEX | text:ASCII | parity | framing | break | edge:LINE[:rise|fall] | pause:MS | silence:S |
//      frame-error | exception | slow:MS                        (required)
//   side=txd|rxd|any          for hex, text, parity, framing and break (default any)
//   action=mark|stop|snapshot (default mark)
//   after=N                   stop: words after the hit (default 0); snapshot: words on either side
//                             (default 1000)
// LINE is cts, dtr, rts (or rtx), dsr, dcd (or cdc). Letter case is ignored except in text:.
[[nodiscard]] std::optional<TriggerRuleError> ParseTriggerRule(std::string_view text, TriggerRule& rule);
// The rule in the form ParseTriggerRule reads.
[[nodiscard]] std::string FormatTriggerRule(const TriggerRule& rule);
