/*
 * Draws the whole capture scaled to the strip's height and moves the view's cursor to where the
 * strip is clicked or dragged. A timer feeds the document's words to the summaries in slices and
 * stops once they have caught up; appended words start it again. Painting and tool tips both turn
 * a pixel row into grid rows, those into raw words, and the words into counts through CountsOf.
 * Scrolling, cursor moves and new slices merely request a repaint.
 */
#include "view/overview/COverviewStrip.h"

#include "capture/ControlLines.h"
#include "capture/TimeText.h"
#include "decode/overview/RowSpans.h"
#include "view/CVantrelView.h"
#include "view/overview/IStripMarkers.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <new>
#include <vector>

// The view and its document are held by reference and must outlive the strip.
COverviewStrip::COverviewStrip(CVantrelView& view, QWidget* parent)
    : QWidget(parent), m_view(view), m_doc(*view.Document()) {
    setFixedWidth(kWidth);
    // Without tracking, move events arrive only while a button is held, which is what dragging
    // needs.
    setMouseTracking(false);
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &COverviewStrip::BuildSlice);
    connect(view.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    connect(&view, &CVantrelView::cursorChanged, this, [this] { update(); });
    connect(&view.Options(), &CDisplayOptions::changed, this, [this] {
        setVisible(m_view.Settings().ShowsOverview());
        update();
    });
    setVisible(view.Settings().ShowsOverview());
    // Paired with RemoveObserver in the destructor; otherwise the document would go on calling a
    // destroyed strip.
    m_doc.AddObserver(this);
    Restart();
}

COverviewStrip::~COverviewStrip() {
    m_doc.RemoveObserver(this);
}

void COverviewStrip::OnWordsAppended(const WordsAppended& /*appended*/) {
    // After memory ran out, new words do not start the timer, as that would bring on the same
    // failure again. Restart clears the flag.
    if (!m_slices.isActive() && !m_outOfMemory) {
        m_slices.start();
    }
}

// Drops what was counted and begins again at once, also after memory ran out.
void COverviewStrip::Restart() {
    m_summaries.Reset();
    m_outOfMemory = false;
    m_slices.start();
    update();
}

void COverviewStrip::BuildSlice() {
    try {
        // BuildSome returns true when nothing is left to count, and the timer then rests until
        // words are appended.
        if (m_summaries.BuildSome(m_doc.Words(), kSliceWords)) {
            m_slices.stop();
        }
    } catch (const std::bad_alloc&) {
        // The strip goes blank rather than take the window down with it; the capture is what must stay.
        // Counting starts again with another capture or other marks.
        m_summaries.Reset();
        m_outOfMemory = true;
        m_slices.stop();
    }
    // Repainting after each slice lets the strip fill in while a long capture is still being
    // counted.
    update();
}

// Counts everything left in one go, blocking the caller. Unlike BuildSlice it does not catch
// std::bad_alloc.
void COverviewStrip::BuildAll() {
    while (!m_summaries.BuildSome(m_doc.Words(), kSliceWords)) {
    }
    m_slices.stop();
}

// Works in two passes over the pixel rows: the first gathers counts and finds the busiest row,
// which sets the scale for the bars drawn in the second. The size is a parameter, so painting is
// not tied to the widget's own size.
void COverviewStrip::Draw(QPainter& painter, QSize size) const {
    const int height = size.height();
    const int width = size.width();
    painter.fillRect(QRect(QPoint(), size), QColor(0xF4, 0xF4, 0xF4));
    const CVantrelDoc& doc = m_doc;
    const std::int64_t rows = doc.RowCount();
    if (rows <= 0 || height <= 0) {
        return;
    }
    const std::uint64_t raw = doc.Words().size();
    // Gathers the control lines the settings show into one mask, tested below so that changes on
    // hidden lines leave no mark.
    CaptureWord shownLines = 0;
    for (const ControlLineInfo& info : kControlLines) {
        if (m_view.Settings().ShowsLine(info.line)) {
            shownLines |= info.mask;
        }
    }
    std::vector<OverviewCounts> counts(static_cast<std::size_t>(height));
    std::vector<RawSpan> pixels(static_cast<std::size_t>(height));
    // Starts at 1, so the divisions below hold for a capture without bytes.
    std::uint64_t busiest = 1;
    for (int y = 0; y < height; ++y) {
        const RowSpan span = RowsOfPixel(y, height, rows);
        // A pixel row that stands for no grid row keeps zero counts and an empty span.
        if (span.first == span.last) {
            continue;
        }
        const RawSpan words = RawSpanOfRows(doc.Layout(), span.first, span.last, raw);
        pixels[static_cast<std::size_t>(y)] = words;
        counts[static_cast<std::size_t>(y)] = CountsOf(words);
        const OverviewCounts& c = counts[static_cast<std::size_t>(y)];
        // Both directions share one maximum, so their bars can be compared with each other.
        busiest = std::max({busiest, c.bytes[0], c.bytes[1]});
    }
    std::array<std::vector<bool>, 2> marked;
    for (std::size_t k = 0; k < m_markers.size(); ++k) {
        // A kind without markers gets a list of false of the same length, so the drawing loop can
        // index it without a test.
        marked[k] = m_markers[k] != nullptr ? MarkedPixels(m_markers[k]->Marked().Spans(), pixels)
                                            : std::vector<bool>(pixels.size(), false);
    }
    const auto& hits = marked[static_cast<std::size_t>(StripMarker::SearchHits)];
    const auto& frameErrors = marked[static_cast<std::size_t>(StripMarker::FrameErrors)];
    // Two pixels on either edge stay free for the error and mark colours; the rest is split
    // between the directions.
    const int half = (width - 4) / 2;
    for (int y = 0; y < height; ++y) {
        const OverviewCounts& c = counts[static_cast<std::size_t>(y)];
        // Rounds up, so that even one byte gives a visible bar. With half = 10 and busiest = 1000,
        // 1 byte gives (10 + 999) / 1000 = 1 pixel and 500 bytes give 5.
        const int tx =
            static_cast<int>((c.bytes[1] * static_cast<std::uint64_t>(half) + busiest - 1) / busiest);
        const int rx =
            static_cast<int>((c.bytes[0] * static_cast<std::uint64_t>(half) + busiest - 1) / busiest);
        if (tx > 0) {
            // TXD grows to the left from the middle, RXD to the right. The marks that follow are
            // painted over the bars, and a later one covers an earlier one where they overlap.
            painter.fillRect(2 + half - tx, y, tx, 1, QColor(0x30, 0x60, 0xD0));
        }
        if (rx > 0) {
            painter.fillRect(2 + half, y, rx, 1, QColor(0x20, 0xA0, 0x40));
        }
        if (c.Errors() > 0) {
            painter.fillRect(0, y, 2, 1, Qt::red);
        }
        if (c.marks > 0) {
            painter.fillRect(width - 2, y, 2, 1, QColor(0xFF, 0x90, 0x00));
        }
        bool lineChanged = false;
        for (std::size_t l = 0; l < kControlLines.size(); ++l) {
            lineChanged = lineChanged || ((kControlLines[l].mask & shownLines) != 0 && c.lineChanges[l] > 0);
        }
        if (lineChanged) {
            // Two pixels across the middle line, on top of the inner ends of both bars.
            painter.fillRect(2 + half - 1, y, 2, 1, QColor(0x90, 0x30, 0xC0));
        }
        if (frameErrors[static_cast<std::size_t>(y)]) {
            painter.fillRect(2, y, 2, 1, QColor(0xE0, 0x00, 0xC0));
        }
        if (c.Breaks() > 0) {
            // Five pixels from the left edge, so a break covers both the red error mark and the
            // frame error mark of that pixel row.
            painter.fillRect(0, y, 5, 1, Qt::black);
        }
        if (hits[static_cast<std::size_t>(y)]) {
            // Ends just where the mark colour at the right edge begins, so both stay visible.
            painter.fillRect(width - 5, y, 3, 1, QColor(0x00, 0xB0, 0xC8));
        }
    }
    // The rows in the window.
    const int top = PixelOfRow(m_view.TopRow(), height, rows);
    // Counts at least one visible row, so the last row never comes before the top one.
    const int bottom = PixelOfRow(m_view.TopRow() + std::max(1, m_view.VisibleRows()) - 1, height, rows);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    painter.setBrush(Qt::NoBrush);
    // Qt draws a rectangle's outline one pixel beyond its width, hence width - 1. The least height
    // of 2 keeps the frame visible when the window shows a tiny part of a long capture.
    painter.drawRect(0, top, width - 1, std::max(2, bottom - top + 1));
}

void COverviewStrip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    Draw(painter, size());
}

void COverviewStrip::ScrollTo(int y) {
    const std::int64_t rows = m_doc.RowCount();
    if (rows <= 0) {
        return;
    }
    // During a drag Qt keeps sending moves to the widget that took the press, so y can lie above
    // or below the strip.
    const std::int64_t row = RowOfClick(y, height(), rows);
    const Cell cursor = m_view.Cursor();
    // The cursor keeps its column; a negative row means there is no cursor yet, and column 0 is
    // used.
    m_view.MoveCursor({row, cursor.row < 0 ? 0 : cursor.column}, true);
    update();
}

void COverviewStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        ScrollTo(static_cast<int>(event->position().y()));
    }
}

void COverviewStrip::mouseMoveEvent(QMouseEvent* event) {
    // A move event reports no single button, so the held ones are tested instead.
    if ((event->buttons() & Qt::LeftButton) != 0) {
        ScrollTo(static_cast<int>(event->position().y()));
    }
}

// Shared by Draw and ToolTipText, so the tool tip's figures are those the pixel row is drawn from.
OverviewCounts COverviewStrip::CountsOf(RawSpan words) const {
    // A span shorter than a block is counted word by word (at most a block's words a pixel row, so the
    // paint stays within a few million words); a longer one by the blocks it touches.
    if (words.last - words.first < CWordSummaries::kBlockWords) {
        return m_summaries.Exact(m_doc.Words(), words.first, words.last);
    }
    return m_summaries.Blocks(words.first, words.last);
}

// The strip keeps the bare pointer and asks it at each paint, so the markers must live until they
// are replaced; null takes the kind off the strip.
void COverviewStrip::SetMarkers(StripMarker kind, IStripMarkers* markers) {
    m_markers[static_cast<std::size_t>(kind)] = markers;
    update();
}

// Returns an empty text for a pixel row without grid rows, which event() takes as the sign to hide
// the tip.
QString COverviewStrip::ToolTipText(int y, int height) const {
    const CVantrelDoc& doc = m_doc;
    const RowSpan span = RowsOfPixel(y, height, doc.RowCount());
    if (span.first == span.last) {
        return {};
    }
    const RawSpan words = RawSpanOfRows(doc.Layout(), span.first, span.last, doc.Words().size());
    std::optional<std::pair<std::uint64_t, std::uint64_t>> times;
    // Times need both a time source and at least one word; the span's end is exclusive, so the
    // last word is one before it.
    if (m_timeOf && words.first < words.last) {
        times = std::make_pair(m_timeOf(words.first), m_timeOf(words.last - 1));
    }
    return StripToolTip(span, words, CountsOf(words), times);
}

// The spans end one past their last item, while the text names the last item itself: rows 10 to 20
// read as 10 - 19.
QString StripToolTip(RowSpan rows, RawSpan words, const OverviewCounts& c,
                     std::optional<std::pair<std::uint64_t, std::uint64_t>> microseconds) {
    QString text = COverviewStrip::tr("行 %1 - %2 (ワード %3 - %4)")
                       .arg(rows.first)
                       .arg(rows.last - 1)
                       .arg(words.first)
                       .arg(words.last == 0 ? 0 : words.last - 1);
    if (microseconds) {
        text += u'\n' + COverviewStrip::tr("≈%1 - %2 秒")
                            .arg(QString::fromStdString(SecondsText(microseconds->first)))
                            .arg(QString::fromStdString(SecondsText(microseconds->second)));
    }
    return text + u'\n' +
           COverviewStrip::tr("TXD %1 バイト、RXD %2 バイト\nP/F %3、ブレーク %4、マーク %5、制御線の変化 %6")
               .arg(c.bytes[1])
               .arg(c.bytes[0])
               .arg(c.Errors())
               .arg(c.Breaks())
               .arg(c.marks)
               .arg(c.LineChanges());
}

// The text depends on the pixel row under the pointer, so it is made when Qt asks for it rather
// than set beforehand.
bool COverviewStrip::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = ToolTipText(help->pos().y(), height());
        if (text.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(event);
}
