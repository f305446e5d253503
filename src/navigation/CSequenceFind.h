#pragma once

#include "capture/ICaptureObserver.h"
#include "navigation/ByteSequence.h"
#include "navigation/SequenceMatcher.h"
#include "view/overview/IStripMarkers.h"

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <optional>

class CVantrelDoc;

// The byte sequence looked for last and the number of its hits in the whole capture. The hits are
// counted in steps of kStepWords words between the window's other work, so a big capture never holds it
// up; words that arrive later are counted on, other words altogether from the start. An observer of the
// capture; `doc` must outlive it. Its hits counted so far are the overview strip's search marks.
class CSequenceFind final : public QObject, public ICaptureObserver, public IStripMarkers {
    Q_OBJECT

public:
    static constexpr std::uint64_t kStepWords = std::uint64_t{1} << 21;

    explicit CSequenceFind(CVantrelDoc& doc, QObject* parent = nullptr);
    ~CSequenceFind() override;
    CSequenceFind(const CSequenceFind&) = delete;
    CSequenceFind& operator=(const CSequenceFind&) = delete;

    // Looks for `sequence` from now on (1 .. kMostSequenceBytes bytes) and counts it anew.
    void SetSequence(const ByteSequence& sequence);
    [[nodiscard]] const std::optional<ByteSequence>& Sequence() const { return m_sequence; }

    // The hit after raw word `after` (from the start without it), or before raw word `before`.
    [[nodiscard]] std::optional<SequenceHit> Next(std::optional<std::uint64_t> after) const;
    [[nodiscard]] std::optional<SequenceHit> Previous(std::uint64_t before) const;

    // Hits counted so far, and whether every word is counted.
    [[nodiscard]] std::uint64_t Hits() const { return m_counter ? m_counter->Hits() : 0; }
    [[nodiscard]] bool Counted() const;
    // The share of the words counted, 0 .. 100.
    [[nodiscard]] int PercentCounted() const;

    [[nodiscard]] const MarkedSpans& Marked() override;

    void OnWordsAppended(const WordsAppended& appended) override;
    void OnCaptureReplaced() override;

signals:
    // The count moved on or is complete.
    void countChanged();

private:
    void Step();

    CVantrelDoc& m_doc;
    std::optional<ByteSequence> m_sequence;
    std::optional<CSequenceCounter> m_counter;
    QTimer m_step;
};
