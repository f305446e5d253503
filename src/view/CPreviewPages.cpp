#include "view/CPreviewPages.h"

#include "view/CViewPrinter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>
#include <climits>

namespace {

// Grey around and between the sheets, in screen pixels.
constexpr int kGap = 12;
// A scroll bar counts in int; half its range leaves room for the page step.
constexpr std::int64_t kMaxBarRange = INT_MAX / 2;

} // namespace

CPreviewPages::CPreviewPages(CViewPrinter& printer, QPrinter& device, QWidget* parent)
    : QAbstractScrollArea(parent), m_printer(printer), m_device(device) {
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    Refresh();
}

void CPreviewPages::Refresh() {
    const std::int64_t page = CurrentPage();
    m_paper = QRect(QPoint(0, 0), m_device.paperRect(QPrinter::DevicePixel).toRect().size());
    m_printable = m_device.pageRect(QPrinter::DevicePixel).toRect();
    m_pageCount = m_printer.Layout(&m_device, m_printable.size()).pageCount;
    ApplyFit();
    UpdateScrollBars(page);
    viewport()->update();
}

double CPreviewPages::Scale() const {
    const int resolution = std::max(m_device.resolution(), 1);
    return m_zoom * viewport()->logicalDpiX() / resolution;
}

QSize CPreviewPages::PageOnScreen() const {
    const double scale = Scale();
    return {std::max(1, static_cast<int>(m_paper.width() * scale)),
            std::max(1, static_cast<int>(m_paper.height() * scale))};
}

std::int64_t CPreviewPages::Stride() const {
    return PageOnScreen().height() + kGap;
}

std::int64_t CPreviewPages::ScrollY() const {
    return static_cast<std::int64_t>(verticalScrollBar()->value()) * m_scrollUnit;
}

std::int64_t CPreviewPages::CurrentPage() const {
    if (m_pageCount <= 0 || m_paper.isEmpty()) {
        return 1;
    }
    // The page that fills the top of the window: it is the one kept in view across zoom changes.
    const std::int64_t probe = ScrollY() + Stride() / 2;
    return std::clamp<std::int64_t>(probe / Stride() + 1, 1, m_pageCount);
}

void CPreviewPages::GoToPage(std::int64_t page) {
    const std::int64_t target = (std::clamp<std::int64_t>(page, 1, m_pageCount) - 1) * Stride();
    verticalScrollBar()->setValue(static_cast<int>(std::min<std::int64_t>(target / m_scrollUnit, INT_MAX)));
}

void CPreviewPages::SetZoom(double zoom) {
    m_fit = Fit::None;
    const std::int64_t page = CurrentPage();
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    UpdateScrollBars(page);
    viewport()->update();
    emit zoomChanged(m_zoom);
}

void CPreviewPages::SetFit(Fit fit) {
    m_fit = fit;
    const std::int64_t page = CurrentPage();
    ApplyFit();
    UpdateScrollBars(page);
    viewport()->update();
}

void CPreviewPages::ApplyFit() {
    if (m_fit == Fit::None || m_paper.isEmpty()) {
        return;
    }
    const double perZoom =
        static_cast<double>(viewport()->logicalDpiX()) / std::max(m_device.resolution(), 1);
    const double byWidth = (viewport()->width() - 2.0 * kGap) / (m_paper.width() * perZoom);
    const double byHeight = (viewport()->height() - 2.0 * kGap) / (m_paper.height() * perZoom);
    const double zoom = m_fit == Fit::Width ? byWidth : std::min(byWidth, byHeight);
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    emit zoomChanged(m_zoom);
}

void CPreviewPages::UpdateScrollBars(std::int64_t keepPage) {
    const QSize page = PageOnScreen();
    const std::int64_t contentHeight = m_pageCount * Stride() + kGap;
    const std::int64_t range = std::max<std::int64_t>(0, contentHeight - viewport()->height());
    m_scrollUnit = std::max<std::int64_t>(1, (range + kMaxBarRange - 1) / kMaxBarRange);
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, static_cast<int>(range / m_scrollUnit));
    vertical->setPageStep(std::max(1, static_cast<int>(viewport()->height() / m_scrollUnit)));
    vertical->setSingleStep(std::max(1, static_cast<int>(std::max(20, page.height() / 20) / m_scrollUnit)));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, page.width() + 2 * kGap - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(20);
    GoToPage(keepPage);
}

void CPreviewPages::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    const std::int64_t page = CurrentPage();
    ApplyFit();
    UpdateScrollBars(page);
}

void CPreviewPages::scrollContentsBy(int /*dx*/, int /*dy*/) {
    viewport()->update();
    emit currentPageChanged(CurrentPage());
}

void CPreviewPages::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    const QSize page = PageOnScreen();
    const std::int64_t stride = Stride();
    const std::int64_t top = ScrollY();
    // Centred while the sheet is narrower than the window, else scrolled sideways.
    const int left = page.width() + 2 * kGap <= viewport()->width() ? (viewport()->width() - page.width()) / 2
                                                                    : kGap - horizontalScrollBar()->value();
    for (std::int64_t index = std::max<std::int64_t>(0, (top - kGap) / stride); index < m_pageCount;
         ++index) {
        const std::int64_t y = kGap + index * stride - top;
        if (y >= viewport()->height()) {
            break;
        }
        const QRect sheet(QPoint(left, static_cast<int>(y)), page);
        painter.fillRect(sheet.translated(3, 3), palette().color(QPalette::Shadow));
        painter.fillRect(sheet, Qt::white);
        RenderPage(painter, index + 1, sheet.topLeft());
    }
}

void CPreviewPages::RenderPage(QPainter& painter, std::int64_t page, QPoint topLeft) {
    const double scale = Scale();
    painter.save();
    painter.translate(topLeft);
    painter.scale(scale, scale);
    painter.translate(m_printable.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), m_printable.size()));
    // Laid out for the printer, drawn on the screen: the same page the printer would get, scaled.
    m_printer.OnPrint(painter, page, m_printable.size(), &m_device);
    painter.restore();
    ++m_pagesRendered;
}
