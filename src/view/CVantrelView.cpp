#include "view/CVantrelView.h"

#include "view/ViewFont.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

namespace {

std::optional<int> RequestOf(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderMove:
        return SB_THUMBTRACK;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    default:
        return std::nullopt;
    }
}

std::optional<NavKey> NavKeyOf(int key) {
    switch (key) {
    case Qt::Key_PageUp:
        return NavKey::PageUp;
    case Qt::Key_PageDown:
        return NavKey::PageDown;
    case Qt::Key_Left:
        return NavKey::Left;
    case Qt::Key_Right:
        return NavKey::Right;
    case Qt::Key_Up:
        return NavKey::Up;
    case Qt::Key_Down:
        return NavKey::Down;
    default:
        return std::nullopt;
    }
}

std::optional<JumpKey> JumpKeyOf(const QKeyEvent& event) {
    const bool control = (event.modifiers() & Qt::ControlModifier) != 0;
    switch (event.key()) {
    case Qt::Key_Home:
        return control ? JumpKey::CaptureStart : JumpKey::RowStart;
    case Qt::Key_End:
        return control ? JumpKey::CaptureEnd : JumpKey::RowEnd;
    default:
        return std::nullopt;
    }
}

} // namespace

CVantrelView::CVantrelView(CVantrelDoc* doc, CDisplayOptions& options, QWidget* parent)
    : QAbstractScrollArea(parent), m_doc(doc), m_options(options), m_setting(options.Setting()),
      m_navigator(m_state, *doc, m_setting), m_painter(m_setting, m_codes, m_metrics),
      m_liveRefresh([this] { ShowLiveData(); }, kLiveRefreshMs, this) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    // Every paint covers the whole viewport, so Qt need not erase it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);

    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollAction(ScrollBarKind::Vertical, action); });
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollAction(ScrollBarKind::Horizontal, action); });
    // A wheel turned over the vertical bar scrolls as over the rows: the bar's own wheel steps are values,
    // which a scaled bar puts many rows apart.
    verticalScrollBar()->installEventFilter(this);
    // A value set on a bar by other means than a step or the thumb (its context menu's scroll here).
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, this,
            [this](int value) { OnBarValueChanged(ScrollBarKind::Vertical, value); });
    connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, this,
            [this](int value) { OnBarValueChanged(ScrollBarKind::Horizontal, value); });
    connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this,
            [this] { OnThumbReleased(ScrollBarKind::Vertical); });
    connect(horizontalScrollBar(), &QAbstractSlider::sliderReleased, this,
            [this] { OnThumbReleased(ScrollBarKind::Horizontal); });

    connect(&m_options, &CDisplayOptions::changed, this, &CVantrelView::OnOptionsChanged);
    m_doc->AddObserver(this);
    UpdateScrollBars();
}

CVantrelView::~CVantrelView() {
    m_doc->RemoveObserver(this);
}

void CVantrelView::MoveCursor(Cell cell, bool reveal) {
    // A cursor put from outside the grid is a move without Shift: the word last clicked, kept as the
    // start of a drag, must not turn it into a selection.
    ClearSelection();
    m_state.cursor = cell;
    if (reveal) {
        ScrollCursorIntoView();
        viewport()->update();
    }
    TellCursor();
}

void CVantrelView::TellCursor() {
    if (m_state.cursor != m_toldCursor) {
        m_toldCursor = m_state.cursor;
        emit cursorChanged(m_toldCursor);
    }
}

PageSize CVantrelView::WindowPageSize() const {
    return ::CalcPageSize(viewport()->size(), m_metrics);
}

void CVantrelView::CalcPageSize() {
    const PageSize page = WindowPageSize();
    m_state.visibleRows = page.rows;
    m_state.visibleColumns = page.columns;
}

void CVantrelView::CalcMetrics(const QPaintDevice* device, int points) {
    m_metrics = MeasureViewMetrics(device, points, m_setting);
}

void CVantrelView::ScrollCursorIntoView() {
    m_navigator.ScrollCursorIntoView(WindowPageSize());
    SyncScrollBars();
}

void CVantrelView::UpdateScrollBars() {
    m_navigator.ClampToDocument();
    SyncScrollBars();
    TellCursor();
}

QScrollBar* CVantrelView::ScrollBarOf(ScrollBarKind bar) const {
    return bar == ScrollBarKind::Vertical ? verticalScrollBar() : horizontalScrollBar();
}

ScrollBarScale CVantrelView::ScaleOf(ScrollBarKind bar) const {
    return bar == ScrollBarKind::Vertical ? ScrollBarScale(m_navigator.VerticalMaximum(), m_verticalBarLimit)
                                          : ScrollBarScale(m_navigator.HorizontalMaximum());
}

std::int64_t CVantrelView::PositionOf(ScrollBarKind bar) const {
    return bar == ScrollBarKind::Vertical ? m_state.topRow : m_state.firstColumn;
}

void CVantrelView::SetVerticalBarLimit(int limit) {
    m_verticalBarLimit = limit;
    SyncScrollBars();
}

void CVantrelView::SyncScrollBars() {
    // A new range moves a bar's value before the position is set into it; the view moves nothing then.
    m_syncingScrollBars = true;
    for (const ScrollBarKind bar : {ScrollBarKind::Vertical, ScrollBarKind::Horizontal}) {
        QScrollBar* scrollBar = ScrollBarOf(bar);
        const ScrollBarScale scale = ScaleOf(bar);
        scrollBar->setRange(0, scale.BarMaximum());
        scrollBar->setSingleStep(1);
        scrollBar->setPageStep(1);
        scrollBar->setValue(scale.ValueOf(PositionOf(bar)));
    }
    m_syncingScrollBars = false;
}

void CVantrelView::ShowLiveData() {
    SyncScrollBars();
    viewport()->update();
}

void CVantrelView::ShowChangedRows() {
    UpdateScrollBars();
    viewport()->update();
}

void CVantrelView::OnWordsAppended(const WordsAppended& appended) {
    if (appended.placed > 0) {
        // The positions follow at once; the live refresh shows them.
        m_navigator.ClampToDocument();
    }
    if (m_doc->RowCount() > 0 && m_setting.FollowsNewest()) {
        m_navigator.FollowNewestWord(WindowPageSize());
    }
    m_liveRefresh.Request();
    TellCursor();
}

void CVantrelView::OnCaptureReplaced() {
    m_anchor.reset();
    m_highlight.reset();
    ShowChangedRows();
}

std::optional<std::uint64_t> CVantrelView::CursorRaw() const {
    const Cell cursor = m_state.cursor;
    if (cursor.row < 0 || cursor.column < 0 || cursor.row >= m_doc->RowCount() ||
        cursor.column >= m_doc->RowLength(cursor.row)) {
        return std::nullopt;
    }
    return m_doc->RawIndexAt(cursor.row, cursor.column);
}

std::optional<RawRange> CVantrelView::Selection() const {
    const std::optional<std::uint64_t> cursor = CursorRaw();
    if (!m_anchor || !cursor || *m_anchor == *cursor || *m_anchor >= m_doc->RawCount()) {
        return std::nullopt;
    }
    return RawRange{std::min(*m_anchor, *cursor), std::max(*m_anchor, *cursor)};
}

void CVantrelView::ClearSelection() {
    if (m_anchor) {
        m_anchor.reset();
        viewport()->update();
    }
}

void CVantrelView::SetHighlight(std::optional<WordHighlight> highlight) {
    if (highlight != m_highlight) {
        m_highlight = highlight;
        viewport()->update();
    }
}

void CVantrelView::StartOrDropSelection(bool extend) {
    if (!extend) {
        ClearSelection();
    } else if (!m_anchor) {
        // With no cursor yet the selection starts where the first key puts it.
        m_anchor = CursorRaw().value_or(0);
    }
}

CellShade CVantrelView::ShadeOf(std::uint64_t raw, CaptureWord word) const {
    if (m_highlight && raw >= m_highlight->first && raw <= m_highlight->last && IsDataWord(word) &&
        IsTxd(word) == m_highlight->txd) {
        return CellShade::Hit;
    }
    if (m_anchor) {
        if (const std::optional<RawRange> selection = Selection();
            selection && raw >= selection->first && raw <= selection->last) {
            return CellShade::Selected;
        }
    }
    return CellShade::None;
}

void CVantrelView::OnMarksChanged() {
    viewport()->update();
}

void CVantrelView::OnScrollAction(ScrollBarKind bar, int action) {
    const std::optional<int> request = RequestOf(action);
    if (!request) {
        return;
    }
    QScrollBar* scrollBar = ScrollBarOf(bar);
    const ScrollBarScale scale = ScaleOf(bar);
    // Steps move by one row or cell whatever the bar's scale; only the thumb's position is read through it.
    m_navigator.HandleScroll(bar, *request, scale.PositionFor(scrollBar->sliderPosition(), PositionOf(bar)));
    // The bar takes its value from the slider position once this signal returns.
    scrollBar->setSliderPosition(scale.ValueOf(PositionOf(bar)));
    viewport()->update();
}

void CVantrelView::OnThumbReleased(ScrollBarKind bar) {
    const ScrollBarScale scale = ScaleOf(bar);
    m_navigator.HandleScroll(bar, SB_THUMBPOSITION,
                             scale.PositionFor(ScrollBarOf(bar)->sliderPosition(), PositionOf(bar)));
    SyncScrollBars();
    viewport()->update();
}

void CVantrelView::OnBarValueChanged(ScrollBarKind bar, int value) {
    if (m_syncingScrollBars) {
        return;
    }
    // The steps and the thumb have moved the view already, and left the value where the view is.
    const std::int64_t position = ScaleOf(bar).PositionFor(value, PositionOf(bar));
    if (position != PositionOf(bar)) {
        m_navigator.HandleScroll(bar, SB_THUMBPOSITION, position);
        viewport()->update();
    }
}

void CVantrelView::ScrollByWheel(const QWheelEvent& event) {
    const int delta = event.angleDelta().y();
    if (delta != 0) {
        m_navigator.HandleScroll(ScrollBarKind::Vertical, delta > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0);
        SyncScrollBars();
        viewport()->update();
    }
}

void CVantrelView::wheelEvent(QWheelEvent* event) {
    ScrollByWheel(*event);
    event->accept();
}

bool CVantrelView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == verticalScrollBar() && event->type() == QEvent::Wheel) {
        ScrollByWheel(*static_cast<QWheelEvent*>(event));
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void CVantrelView::keyPressEvent(QKeyEvent* event) {
    const std::optional<NavKey> key = NavKeyOf(event->key());
    const std::optional<JumpKey> jump = JumpKeyOf(*event);
    if (m_doc->RowCount() > 0) {
        CalcPageSize();
        const bool movesCursor = jump || (key && *key != NavKey::PageUp && *key != NavKey::PageDown);
        if (movesCursor) {
            StartOrDropSelection((event->modifiers() & Qt::ShiftModifier) != 0);
        }
        if ((key && m_navigator.HandleKey(*key, WindowPageSize())) ||
            (jump && m_navigator.HandleJump(*jump, WindowPageSize()))) {
            SyncScrollBars();
            viewport()->update();
            TellCursor();
        }
    }
    if (key || jump) {
        event->accept();
    } else {
        event->ignore();
    }
}

void CVantrelView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const bool extend = (event->modifiers() & Qt::ShiftModifier) != 0;
    StartOrDropSelection(extend);
    if (m_navigator.HandleClick(event->position().toPoint(), viewport()->size(), m_metrics)) {
        SyncScrollBars();
        viewport()->update();
        TellCursor();
    }
    if (!extend) {
        // A drag from here selects.
        m_anchor = CursorRaw();
    }
    event->accept();
}

void CVantrelView::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) == 0 || !m_anchor) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (point.y() >= m_metrics.laneHeight && point.x() >= m_metrics.rowHeaderWidth) {
        const std::int64_t row = m_state.topRow + (point.y() - m_metrics.laneHeight) / m_metrics.rowHeight;
        const std::int64_t column =
            std::int64_t{m_state.firstColumn} + (point.x() - m_metrics.rowHeaderWidth) / m_metrics.cellWidth;
        if (row < m_doc->RowCount() && column < m_doc->RowLength(row) &&
            Cell{row, column} != m_state.cursor) {
            m_state.cursor = {row, column};
            viewport()->update();
            TellCursor();
        }
    }
    event->accept();
}

void CVantrelView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    CalcMetrics(viewport(), ScreenFontPoints(m_setting.FontSize));
    CalcPageSize();
    UpdateScrollBars();
}

void CVantrelView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    OnDraw(painter, viewport()->size());
}

void CVantrelView::OnDraw(QPainter& painter, QSize client) {
    painter.fillRect(QRect(QPoint(0, 0), client), Qt::white);
    painter.setPen(m_painter.GridPen());
    painter.setFont(MakeViewFont(ScreenFontPoints(m_setting.FontSize)));
    // Each text sits on a box of its band's colour, as the cells read best that way on screen.
    painter.setBackgroundMode(Qt::OpaqueMode);
    CalcMetrics(painter.device(), ScreenFontPoints(m_setting.FontSize));
    GridSlice slice{m_state.topRow, m_state.firstColumn, client, m_state.cursor};
    if (m_highlight || m_anchor) {
        slice.shade = [this](std::uint64_t raw, CaptureWord word) { return ShadeOf(raw, word); };
    }
    slice.outlineFirst = m_outlineFirst;
    slice.outlineLast = m_outlineLast;
    slice.outlineTxd = m_outlineTxd;
    m_painter.DrawGrid(painter, *m_doc, slice);
}

void CVantrelView::SetFrameOutline(std::int64_t first, std::int64_t last, bool txd) {
    if (first == m_outlineFirst && last == m_outlineLast && txd == m_outlineTxd) {
        return;
    }
    m_outlineFirst = first;
    m_outlineLast = last;
    m_outlineTxd = txd;
    viewport()->update();
}

void CVantrelView::OnOptionsChanged() {
    CalcMetrics(viewport(), ScreenFontPoints(m_setting.FontSize));
    CalcPageSize();
    UpdateScrollBars();
    viewport()->update();
}
