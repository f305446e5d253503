#pragma once

#include "decode/CFrameIndex.h"
#include "decode/FrameEntry.h"
#include "decode/IFramer.h"
#include "decode/ModbusFunctions.h"

#include <cstdint>

// Pairs Modbus responses with their requests as the frames close, in order. A response answers the latest
// request when it comes from the same unit with the same function (or its exception) and its length fits;
// a request that gets no answer before the next request is marked as a timeout (a broadcast to unit 0 is
// never answered, so never one). Frames may come on two lanes (RS-232: requests on one data line,
// responses on the other) or on one (RS-485 two-wire): once a response has come on the other lane than
// its request, the lanes tell the roles; on one lane the sequence and the lengths tell them.
class CTransactionMatcher {
public:
    using Index = CFrameIndex;

    // Gives the role of frame `number`, `frame`, which is appended to `index` right after; may mark the
    // pending request in `index` as a timeout.
    void Match(ClosedFrame& frame, std::uint64_t number, Index& index);
    void Reset() { *this = CTransactionMatcher(); }

    // Whether this matcher, with its frame numbers `shift` higher, decides every later frame as `other`.
    [[nodiscard]] bool SameState(const CTransactionMatcher& other, std::uint64_t shift) const;
    // The pending request, if any.
    [[nodiscard]] bool Pending(std::uint64_t& number) const {
        number = m_pendingNumber;
        return m_pending;
    }
    // The same matcher for frames numbered `shift` higher.
    void Shift(std::uint64_t shift) { m_pendingNumber += shift; }

private:
    bool m_pending = false;
    std::uint64_t m_pendingNumber = 0;
    std::uint8_t m_pendingUnit = 0;
    std::uint8_t m_pendingFunction = 0;
    bool m_pendingTxd = false;
    bool m_lanesKnown = false; // requests come on one line and responses on the other
    bool m_requestTxd = false;
};

// Inline: called for every frame.
namespace transaction_detail {

// Problems that leave the frame's bytes untrustworthy as a whole.
constexpr std::uint16_t kUntrusted =
    kProblemCrc | kProblemShort | kProblemLong | kProblemCut | kProblemFormat | kProblemNoise | kProblemOpen;

} // namespace transaction_detail

inline void CTransactionMatcher::Match(ClosedFrame& frame, std::uint64_t number, Index& index) {
    FrameEntry& e = frame.entry;
    const std::uint16_t problems = e.Problems();
    if ((problems & kProblemNoise) != 0 || e.ByteCount() < 2) {
        return;
    }
    const bool trusted = (problems & transaction_detail::kUntrusted) == 0;
    const bool txd = e.Txd();
    const std::uint8_t base = frame.function & 0x7F;
    const bool exception = (frame.function & kModbusExceptionBit) != 0;

    const bool onResponseLane = !m_lanesKnown || txd != m_requestTxd;
    const bool answers = m_pending && frame.unit == m_pendingUnit && base == m_pendingFunction &&
                         onResponseLane && (!trusted || frame.fitsResponse) &&
                         (!m_lanesKnown || txd != m_pendingTxd);
    if (answers) {
        e.SetRole(FrameRole::Response);
        const std::uint64_t distance = number - m_pendingNumber;
        e.replyDistance = static_cast<std::uint16_t>(distance <= 0xFFFF ? distance : 0);
        if (trusted && txd != m_pendingTxd) {
            m_lanesKnown = true;
            m_requestTxd = m_pendingTxd;
        }
        m_pending = false;
        return;
    }
    if (!trusted) {
        return;
    }
    const bool onRequestLane = !m_lanesKnown || txd == m_requestTxd;
    if (frame.fitsRequest && !exception && onRequestLane) {
        if (m_pending && m_pendingUnit != 0) {
            index.at(m_pendingNumber).AddProblems(kProblemTimeout);
        }
        e.SetRole(FrameRole::Request);
        m_pending = frame.unit != 0;
        m_pendingNumber = number;
        m_pendingUnit = frame.unit;
        m_pendingFunction = base;
        m_pendingTxd = txd;
        return;
    }
    if (frame.fitsResponse && onResponseLane) {
        e.SetRole(FrameRole::Response);
        e.AddProblems(kProblemNoRequest);
    }
}
