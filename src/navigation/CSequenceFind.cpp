/*
 * Keeps one byte sequence and does two separate jobs with it: direct lookups of a neighbouring
 * hit, and a count that a timer carries forward slice by slice on the event loop. A new sequence,
 * appended words and a replaced capture all start that timer, and the signal tells listeners to
 * read the figures again.
 */
#include "navigation/CSequenceFind.h"

#include "capture/CVantrelDoc.h"

CSequenceFind::CSequenceFind(CVantrelDoc& doc, QObject* parent) : QObject(parent), m_doc(doc) {
    // Single shot with no delay: each slice runs once the event loop gets back to it, and Step
    // starts the next only while words remain.
    m_step.setSingleShot(true);
    m_step.setInterval(0);
    connect(&m_step, &QTimer::timeout, this, &CSequenceFind::Step);
    m_doc.AddObserver(this);
}

CSequenceFind::~CSequenceFind() {
    m_doc.RemoveObserver(this);
}

void CSequenceFind::SetSequence(const ByteSequence& sequence) {
    m_sequence = sequence;
    m_counter.emplace(sequence);
    m_step.start();
    emit countChanged();
}

std::optional<SequenceHit> CSequenceFind::Next(std::optional<std::uint64_t> after) const {
    if (!m_sequence) {
        return std::nullopt;
    }
    // A hit at word `after` itself is skipped: after 7 the search starts at 8.
    return FindNextSequence(m_doc.Words(), *m_sequence, after ? *after + 1 : 0);
}

std::optional<SequenceHit> CSequenceFind::Previous(std::uint64_t before) const {
    if (!m_sequence) {
        return std::nullopt;
    }
    return FindPrevSequence(m_doc.Words(), *m_sequence, before);
}

bool CSequenceFind::Counted() const {
    return m_counter && m_counter->Position() >= m_doc.RawCount();
}

int CSequenceFind::PercentCounted() const {
    const std::uint64_t total = m_doc.RawCount();
    if (!m_counter || total == 0) {
        return 100;
    }
    return static_cast<int>(m_counter->Position() * 100 / total);
}

void CSequenceFind::OnWordsAppended(const WordsAppended& /*appended*/) {
    // A pending step will reach the new words anyway.
    if (m_counter && !m_step.isActive()) {
        m_step.start();
    }
}

void CSequenceFind::OnCaptureReplaced() {
    if (m_counter) {
        m_counter->Restart();
        m_step.start();
        emit countChanged();
    }
}

void CSequenceFind::Step() {
    if (!m_counter) {
        return;
    }
    if (!m_counter->Advance(m_doc.Words(), kStepWords)) {
        m_step.start();
    }
    emit countChanged();
}

const MarkedSpans& CSequenceFind::Marked() {
    static const MarkedSpans kNone;
    return m_counter ? m_counter->Marked() : kNone;
}
