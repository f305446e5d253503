#pragma once

#include "capture/ICaptureObserver.h"
#include "decode/overview/CWordSummaries.h"
#include "decode/overview/RowSpans.h"
#include "view/overview/StripMapping.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class CVantrelDoc;
class CVantrelView;
class IStripMarkers;

// What else the strip marks, given by the parts above the view.
enum class StripMarker { SearchHits, FrameErrors };

// The whole capture at a glance, beside the grid's vertical scroll bar: each pixel row stands for a span
// of display rows (StripMapping) and draws its TXD bytes (left half, blue) and RXD bytes (right half,
// green) against the busiest pixel row, with a red tick at the left edge where a byte has P or F, a
// black one reaching into the bars where a break is, an orange one at the right edge where a word is
// marked, a violet one at the middle where a shown control line changes, a cyan one inside the right
// edge where a hit of the current search is and a magenta one inside the left edge where a frame with
// an error is. The rows in the window are framed; a click or drag moves the grid's cursor there (which
// scrolls the grid); the tooltip tells the span's rows, words, estimated times and counts. The counts come
// from summaries built in slices on the event loop, so that a capture of any size never holds up the window;
// new words cost only their own counting.
class COverviewStrip : public QWidget, public ICaptureObserver {
    Q_OBJECT

public:
    static constexpr int kWidth = 18;
    // Words counted per slice of the event loop (a few milliseconds).
    static constexpr std::uint64_t kSliceWords = std::uint64_t{4} << 20;

    explicit COverviewStrip(CVantrelView& view, QWidget* parent = nullptr);
    COverviewStrip(const COverviewStrip&) = delete;
    COverviewStrip& operator=(const COverviewStrip&) = delete;
    ~COverviewStrip() override;

    [[nodiscard]] const CWordSummaries& Summaries() const { return m_summaries; }
    // Counts until every word is counted, at once (tests and benchmarks).
    void BuildAll();
    // Paints the strip on `painter` at `size`.
    void Draw(QPainter& painter, QSize size) const;
    [[nodiscard]] QSize sizeHint() const override { return {kWidth, 100}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {kWidth, 20}; }

    // Marks the words `markers` gives (nullptr: none); the caller keeps it alive while set and updates
    // the strip when its words change.
    void SetMarkers(StripMarker kind, IStripMarkers* markers);
    // The estimated time of a raw word in microseconds, for the tooltip (none: no times shown).
    using TimeOf = std::function<std::uint64_t(std::uint64_t raw)>;
    void SetTimeOf(TimeOf timeOf) { m_timeOf = std::move(timeOf); }
    // The tooltip at pixel row y of a strip `height` pixels tall; empty where the row stands for none.
    [[nodiscard]] QString ToolTipText(int y, int height) const;

    void OnWordsAppended(const WordsAppended& appended) override;
    void OnLayoutRebuilt() override { update(); }
    void OnMarksChanged() override { Restart(); }
    void OnCaptureReplaced() override { Restart(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Restart();
    void BuildSlice();
    void ScrollTo(int y);
    [[nodiscard]] OverviewCounts CountsOf(RawSpan words) const;

    CVantrelView& m_view;
    CVantrelDoc& m_doc; // kept apart: the view may go first
    CWordSummaries m_summaries;
    QTimer m_slices;
    bool m_outOfMemory = false; // the summaries could not get memory: none until Restart
    std::array<IStripMarkers*, 2> m_markers{};
    TimeOf m_timeOf;
};

// The tooltip of a pixel row: its display rows and raw words, the estimated time from its first word to
// its last ("≈ S - S 秒", when known) and its counts.
[[nodiscard]] QString StripToolTip(RowSpan rows, RawSpan words, const OverviewCounts& counts,
                                   std::optional<std::pair<std::uint64_t, std::uint64_t>> microseconds);
