#pragma once

#include "capture/ICaptureObserver.h"
#include "decode/overview/CWordSummaries.h"

#include <QTimer>
#include <QWidget>

class CVantrelDoc;
class CVantrelView;

// The whole capture at a glance, beside the grid's vertical scroll bar: each pixel row stands for a span
// of display rows (StripMapping) and draws its TXD bytes (left half, blue) and RXD bytes (right half,
// green) against the busiest pixel row, with a red tick where a byte has P or F, an orange one where a
// word is marked and a violet one where a shown control line changes. The rows in the window are framed;
// a click or drag moves the grid's cursor there (which scrolls the grid); the tooltip tells the span's
// rows, words and counts. The counts come from summaries built in slices on the event loop, so that a
// capture of any size never holds up the window; new words cost only their own counting.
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
    [[nodiscard]] QString ToolTipAt(int y) const;

    CVantrelView& m_view;
    CVantrelDoc& m_doc; // kept apart: the view may go first
    CWordSummaries m_summaries;
    QTimer m_slices;
};
