#include "decode/CTransactionMatcher.h"

bool CTransactionMatcher::SameState(const CTransactionMatcher& other, std::uint64_t shift) const {
    if (m_lanesKnown != other.m_lanesKnown || (m_lanesKnown && m_requestTxd != other.m_requestTxd) ||
        m_pending != other.m_pending) {
        return false;
    }
    return !m_pending ||
           (m_pendingNumber + shift == other.m_pendingNumber && m_pendingUnit == other.m_pendingUnit &&
            m_pendingFunction == other.m_pendingFunction && m_pendingTxd == other.m_pendingTxd);
}
