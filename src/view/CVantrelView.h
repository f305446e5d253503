#pragma once

#include "capture/CVantrelDoc.h"
#include "capture/CViewSetting.h"
#include "capture/CaptureWord.h"
#include "capture/ICaptureObserver.h"
#include "view/CDisplayOptions.h"
#include "view/CThrottledRefresh.h"
#include "view/CViewPainter.h"
#include "view/DisplayCodes.h"
#include "view/NavigationState.h"
#include "view/ScrollBarScale.h"
#include "view/ViewMetrics.h"
#include "view/ViewNavigator.h"
#include "view/WordHighlight.h"

#include <QAbstractScrollArea>
#include <climits>
#include <cstdint>
#include <optional>

class QPaintDevice;
class QPainter;
class QScrollBar;

// The monitor view: the capture as a grid of display rows, painted whole on every repaint from the
// document, the navigation state and the view settings. Scroll bars count rows and words, never pixels.
// An observer of the capture: words appended while a capture runs show within kLiveRefreshMs.
class CVantrelView : public QAbstractScrollArea, public ICaptureObserver {
    Q_OBJECT

public:
    // `doc` and `options` must outlive the view; the view observes both. It reads the settings the
    // options hold.
    CVantrelView(CVantrelDoc* doc, CDisplayOptions& options, QWidget* parent = nullptr);
    CVantrelView(const CVantrelView&) = delete;
    CVantrelView& operator=(const CVantrelView&) = delete;
    ~CVantrelView() override;

    [[nodiscard]] CVantrelDoc* Document() const { return m_doc; }
    [[nodiscard]] const CViewSetting& Settings() const { return m_setting; }
    [[nodiscard]] CDisplayOptions& Options() const { return m_options; }

    [[nodiscard]] std::int64_t TopRow() const { return m_state.topRow; }
    [[nodiscard]] int FirstColumn() const { return m_state.firstColumn; }
    [[nodiscard]] Cell Cursor() const { return m_state.cursor; }
    [[nodiscard]] int VisibleRows() const { return m_state.visibleRows; }
    [[nodiscard]] int VisibleColumns() const { return m_state.visibleColumns; }
    [[nodiscard]] const ViewMetrics& Metrics() const { return m_metrics; }

    // Puts the cursor on `cell` ((-1, -1): no cursor). With `reveal` it is shown: the view scrolls the
    // least amount that shows it in the whole rows and cells of the window, and repaints; without, the
    // cursor is only stored (a cursor held inside the rows), as tests set it up. Drops the selection.
    void MoveCursor(Cell cell, bool reveal);
    // The words selected with Shift and the cursor keys or a drag: from the word where the selection began
    // to the cursor word, in raw indices. nullopt while nothing is selected (also when both are one word).
    [[nodiscard]] std::optional<RawRange> Selection() const;
    void ClearSelection();
    // The byte sequence found last, shaded in the grid; nullopt shades nothing.
    void SetHighlight(std::optional<WordHighlight> highlight);
    [[nodiscard]] const std::optional<WordHighlight>& Highlight() const { return m_highlight; }
    // Outlines the data words of direction `txd` among raw words [first, last] (the frame chosen in the
    // frames pane); first -1 outlines none.
    void SetFrameOutline(std::int64_t first, std::int64_t last, bool txd = false);
    [[nodiscard]] std::int64_t FrameOutlineFirst() const { return m_outlineFirst; }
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

    // Words appended (a batch from the box): followed when the latest-data option is on; the scroll bars
    // and the window show them within kLiveRefreshMs.
    void OnWordsAppended(const WordsAppended& appended) override;
    void OnLayoutRebuilt() override { ShowChangedRows(); }
    void OnMarksChanged() override;
    void OnCaptureReplaced() override;

signals:
    // The cursor moved, appeared or went: keys, clicks, MoveCursor, new words followed, rows that no
    // longer hold it.
    void cursorChanged(Cell cursor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ScrollCursorIntoView();
    // Emits cursorChanged when the cursor is not where it was when last told.
    void TellCursor();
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
    // Other rows altogether: positions held within them, scroll bars and window at once.
    void ShowChangedRows();
    // The display options changed: metrics, page size, scroll bars, repaint.
    void OnOptionsChanged();
    [[nodiscard]] PageSize WindowPageSize() const;
    // The raw index of the cursor word, or nullopt without a cursor.
    [[nodiscard]] std::optional<std::uint64_t> CursorRaw() const;
    // Before the cursor moves by a key or a click: with Shift the selection keeps (or takes) its start,
    // without it goes.
    void StartOrDropSelection(bool extend);
    [[nodiscard]] CellShade ShadeOf(std::uint64_t raw, CaptureWord word) const;

    CVantrelDoc* m_doc;
    CDisplayOptions& m_options;
    const CViewSetting& m_setting;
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
    Cell m_toldCursor;
    std::optional<std::uint64_t> m_anchor; // where the selection began
    std::optional<WordHighlight> m_highlight;
    std::int64_t m_outlineFirst = -1;
    std::int64_t m_outlineLast = -1;
    bool m_outlineTxd = false;
};
