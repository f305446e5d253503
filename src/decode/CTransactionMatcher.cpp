#include "decode/CTransactionMatcher.h"

#include "decode/ModbusFunctions.h"

namespace {

// Problems that leave the frame's bytes untrustworthy as a whole.
constexpr std::uint16_t kUntrusted =
    kProblemCrc | kProblemShort | kProblemLong | kProblemCut | kProblemFormat | kProblemNoise | kProblemOpen;

} // namespace

void CTransactionMatcher::Match(ClosedFrame& frame, std::uint64_t number, Index& index) {
    FrameEntry& e = frame.entry;
    const std::uint16_t problems = e.Problems();
    if ((problems & kProblemNoise) != 0 || e.ByteCount() < 2) {
        return;
    }
    const bool trusted = (problems & kUntrusted) == 0;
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

bool CTransactionMatcher::SameState(const CTransactionMatcher& other, std::uint64_t shift) const {
    if (m_lanesKnown != other.m_lanesKnown || (m_lanesKnown && m_requestTxd != other.m_requestTxd) ||
        m_pending != other.m_pending) {
        return false;
    }
    return !m_pending ||
           (m_pendingNumber + shift == other.m_pendingNumber && m_pendingUnit == other.m_pendingUnit &&
            m_pendingFunction == other.m_pendingFunction && m_pendingTxd == other.m_pendingTxd);
}
