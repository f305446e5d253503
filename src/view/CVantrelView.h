#pragma once

#include "capture/CDocObserver.h"
#include "capture/CVantrelDoc.h"
#include "capture/CViewSetting.h"
#include "capture/CaptureWord.h"
#include "device/CaptureSink.h"
#include "view/CThrottledRefresh.h"
#include "view/CViewPainter.h"
#include "view/DisplayCodes.h"
#include "view/NavigationState.h"
#include "view/ScrollBarScale.h"
#include "view/ViewMetrics.h"
#include "view/ViewNavigator.h"

#include <QAbstractScrollArea>
#include <climits>
#include <cstdint>
#include <span>

class QPaintDevice;
class QPainter;
class QScrollBar;

// The monitor view: the capture as a grid of display rows, painted whole on every repaint from the
// document, the navigation state and the view settings. Scroll bars count rows and words, never pixels.
class CVantrelView : public QAbstractScrollArea, public CDocObserver {
    Q_OBJECT

public:
    // `doc` must outlive the view; the view registers itself as its observer.
    CVantrelView(CVantrelDoc* doc, CViewSetting& setting, QWidget* parent = nullptr);
    CVantrelView(const CVantrelView&) = delete;
    CVantrelView& operator=(const CVantrelView&) = delete;
    ~CVantrelView() override;

    [[nodiscard]] CVantrelDoc* Document() const { return m_doc; }
    [[nodiscard]] CViewSetting& Settings() const { return m_setting; }

    [[nodiscard]] std::int64_t TopRow() const { return m_state.topRow; }
    [[nodiscard]] int FirstColumn() const { return m_state.firstColumn; }
    [[nodiscard]] Cell Cursor() const { return m_state.cursor; }
    [[nodiscard]] int VisibleRows() const { return m_state.visibleRows; }
    [[nodiscard]] int VisibleColumns() const { return m_state.visibleColumns; }
    [[nodiscard]] const ViewMetrics& Metrics() const { return m_metrics; }

    // Puts the cursor on `cursor` ((-1, -1): no cursor). Neither scrolls nor
    // repaints: callers follow with ScrollCursorIntoView and viewport()->update().
    void SetCursor(Cell cursor);
    // Scrolls the least amount that shows the cursor cell in the whole rows and cells of the window.
    void ScrollCursorIntoView();
    // Holds the positions and the cursor within the document and Cols and sets both scroll bars.
    void UpdateScrollBars();
    // The largest value of the vertical scroll bar, INT_MAX; a test lowers it to see the scaled bar of a
    // capture of more rows than an int counts on a small capture.
    void SetVerticalBarLimit(int limit);
    // Refreshes VisibleRows and VisibleColumns from the window size and the current metrics.
    void CalcPageSize();
    // Measures the view font at `points` on `device` and sets the metrics.
    void CalcMetrics(const QPaintDevice* device, int points);

    // One word with the view's metrics (see CViewPainter for what it expects of the painter).
    int DrawWord(QPainter& painter, CaptureWord word, int x, int y) const {
        return m_painter.DrawWord(painter, word, x, y);
    }
    [[nodiscard]] const CViewPainter& Painter() const { return m_painter; }
    // Paints the whole client area of size `client`: header, rows from TopRow, cells from FirstColumn.
    void OnDraw(QPainter& painter, QSize client);

    // Display option commands: each changes a setting, repaints and updates the scroll bars; the
    // document's modified flag is left alone.
    void SetViewText(DisplayCode code);
    void ToggleIdleTime(); // also lays the rows out again
    void ToggleLineStatus();
    void ToggleLine(ControlLine line);
    void ToggleNewScroll();
    // After the view settings dialog was accepted: rows, metrics, page size, scroll bars, repaint.
    void ApplyViewSettings();
    // The five line commands are available only while line status is not 0.
    [[nodiscard]] bool LineCommandsEnabled() const { return m_setting.LineStatus != 0; }

    // One batch from the capture reader: appended, then followed when the latest-data option is on; the
    // scroll bars and the window show it within kLiveRefreshMs. False when the document could not take it.
    bool OnCaptureData(std::span<const CaptureWord> words);

    void OnRowsChanged() override;

signals:
    // Monitoring session `session` has ended by itself: the reader stopped (device lost, no memory for a
    // batch) or the document could not take a batch (no memory).
    void captureEnded(unsigned session, CaptureEnd reason);
    // Raw words [first, first + count) of a monitoring session were appended to the document.
    void wordsAppended(std::uint64_t first, std::uint64_t count);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnScrollAction(ScrollBarKind bar, int action);
    void OnThumbReleased(ScrollBarKind bar);
    void OnBarValueChanged(ScrollBarKind bar, int value);
    void ScrollByWheel(const QWheelEvent& event);
    [[nodiscard]] QScrollBar* ScrollBarOf(ScrollBarKind bar) const;
    [[nodiscard]] ScrollBarScale ScaleOf(ScrollBarKind bar) const;
    // The top row or the first column.
    [[nodiscard]] std::int64_t PositionOf(ScrollBarKind bar) const;
    // Mirrors the positions into the scroll bars without clamping them.
    void SyncScrollBars();
    // The live refresh: scroll bars and window.
    void ShowLiveData();
    [[nodiscard]] PageSize WindowPageSize() const;

    CVantrelDoc* m_doc;
    CViewSetting& m_setting;
    CDisplayCodes m_codes;
    ViewMetrics m_metrics;
    NavigationState m_state;
    ViewNavigator m_navigator;
    int m_verticalBarLimit = INT_MAX;
    bool m_syncingScrollBars = false;
    CViewPainter m_painter;
    // While a capture runs the view shows its new words at most this often: a flood brings far more
    // batches than anyone can read, and repainting the window and its scroll bars for each of them kept
    // the user interface busy.
    static constexpr int kLiveRefreshMs = 40;
    CThrottledRefresh m_liveRefresh;
    bool m_takingCaptureData = false;
    // A session whose batch the document could not take: its later batches are dropped, so that the
    // capture never has a gap in its middle.
    unsigned m_failedSession = 0;
};
