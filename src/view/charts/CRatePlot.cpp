#include "view/charts/CRatePlot.h"

#include "view/charts/ChartAxis.h"

#include <QHelpEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// The overview strip's colours.
const QColor kTxd(0x30, 0x60, 0xD0);
const QColor kRxd(0x20, 0xA0, 0x40);
const QColor kGrid(0xE0, 0xE0, 0xE0);
const QColor kText(0x20, 0x20, 0x20);
// A press and release closer than this many pixels are a click, not a drag.
constexpr double kDragPixels = 4.0;

QString Number(std::uint64_t value) {
    return QLocale().toString(static_cast<qulonglong>(value));
}

// h:mm:ss since the capture began (days as hours).
QString Clock(double seconds) {
    const auto s = static_cast<std::uint64_t>(std::max(seconds, 0.0));
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

CRatePlot::CRatePlot(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void CRatePlot::SetStatistics(std::shared_ptr<const CaptureStatistics> stats) {
    m_stats = std::move(stats);
    m_dragFrom.reset();
    ResetZoom();
}

std::span<const CaptureStatistics::Second> CRatePlot::Seconds() const {
    return m_stats ? std::span<const CaptureStatistics::Second>(m_stats->perSecond)
                   : std::span<const CaptureStatistics::Second>();
}

std::uint64_t CRatePlot::TotalSeconds() const {
    return m_stats ? (m_stats->endMicroseconds + 999999) / 1000000 : 0;
}

TimeWindow CRatePlot::Limits() const {
    if (!m_stats) {
        return {};
    }
    const double from = std::floor(static_cast<double>(m_stats->startMicroseconds) / 1e6);
    return {from, std::max(static_cast<double>(TotalSeconds()), from + 1.0)};
}

void CRatePlot::SetWindow(TimeWindow window) {
    const TimeWindow limits = Limits();
    const TimeWindow kept = WindowBetween(window.from, window.to, limits, kNarrowest);
    if (kept != m_window) {
        m_window = kept;
        update();
        emit windowChanged();
    }
}

void CRatePlot::ResetZoom() {
    m_window = Limits();
    update();
    emit windowChanged();
}

QRectF CRatePlot::PlotArea() const {
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    const int left = metrics.horizontalAdvance(QStringLiteral("000,000")) + 8;
    // Above: the axis title and the legend; below: the time labels and the time axis' title.
    const double top = line * 1.5;
    return {static_cast<double>(left), top, std::max(1.0, width() - left - 10.0),
            std::max(1.0, height() - top - line * 2.0 - 8.0)};
}

double CRatePlot::TimeAt(double x) const {
    const QRectF plot = PlotArea();
    return TimeAtPixel(x, plot.left(), plot.width(), m_window);
}

QSize CRatePlot::sizeHint() const {
    return {520, 220};
}

QSize CRatePlot::minimumSizeHint() const {
    return {200, 120};
}

void CRatePlot::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QRectF plot = PlotArea();
    const int columns = static_cast<int>(plot.width());
    const std::uint64_t total = TotalSeconds();
    const std::vector<RateColumn> rx = RateColumns(Seconds(), 0, total, m_window, columns);
    const std::vector<RateColumn> tx = RateColumns(Seconds(), 1, total, m_window, columns);
    std::uint64_t max = 0;
    for (std::size_t c = 0; c < rx.size(); ++c) {
        max = std::max({max, rx[c].max, tx[c].max});
    }
    const ChartAxis axis = LinearAxis(max);
    const QFontMetrics metrics = fontMetrics();
    for (const std::uint64_t tick : axis.ticks) {
        const double y = plot.bottom() - plot.height() * AxisFraction(axis, tick, false);
        painter.setPen(kGrid);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(kText);
        painter.drawText(QRectF(0, y - metrics.height() / 2.0, plot.left() - 4, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, Number(tick));
    }
    DrawTimeAxis(painter, plot);
    // Each column a line from its least to its most bytes per second; RXD over TXD, both see-through.
    for (const auto& [series, colour] : {std::pair{&tx, kTxd}, std::pair{&rx, kRxd}}) {
        QColor fill = colour;
        fill.setAlpha(190);
        for (std::size_t c = 0; c < series->size(); ++c) {
            const RateColumn& column = (*series)[c];
            if (!column.any || column.max == 0) {
                continue;
            }
            const double top = plot.bottom() - plot.height() * AxisFraction(axis, column.max, false);
            const double bottom = plot.bottom() - plot.height() * AxisFraction(axis, column.min, false);
            painter.fillRect(
                QRectF(plot.left() + static_cast<double>(c), top, 1.0, std::max(1.0, bottom - top)), fill);
        }
    }
    painter.setPen(kText);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.drawText(QRectF(0, 0, width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     tr("バイト/秒"));
    DrawLegend(painter, plot);
    if (m_dragFrom && std::abs(m_dragTo - *m_dragFrom) >= kDragPixels) {
        const double a = std::clamp(std::min(*m_dragFrom, m_dragTo), plot.left(), plot.right());
        const double b = std::clamp(std::max(*m_dragFrom, m_dragTo), plot.left(), plot.right());
        painter.fillRect(QRectF(a, plot.top(), b - a, plot.height()), QColor(0x80, 0x80, 0x80, 60));
    }
}

void CRatePlot::DrawTimeAxis(QPainter& painter, QRectF plot) const {
    const QFontMetrics metrics = fontMetrics();
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("000:00:00")) + 16;
    const double step =
        TimeTickStep(m_window.Width(), std::max(1, static_cast<int>(plot.width()) / labelWidth));
    const double y = plot.bottom() + 3;
    for (double t = std::ceil(m_window.from / step) * step; t <= m_window.to; t += step) {
        const double x = PixelOfTime(t, plot.left(), plot.width(), m_window);
        painter.setPen(kGrid);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(kText);
        painter.drawText(QRectF(x - labelWidth / 2.0, y, labelWidth, metrics.height()), Qt::AlignHCenter,
                         Clock(t));
    }
    painter.drawText(QRectF(plot.left(), y + metrics.height() + 2, plot.width(), metrics.height()),
                     Qt::AlignHCenter, tr("開始からの時間 (時:分:秒)"));
}

void CRatePlot::DrawLegend(QPainter& painter, QRectF plot) const {
    const QFontMetrics metrics = fontMetrics();
    double x = plot.right();
    for (const auto& [name, colour] :
         {std::pair{QStringLiteral("RXD"), kRxd}, std::pair{QStringLiteral("TXD"), kTxd}}) {
        x -= metrics.horizontalAdvance(name) + 4;
        painter.setPen(kText);
        painter.drawText(QPointF(x, metrics.ascent()), name);
        x -= 14;
        painter.fillRect(QRectF(x, (metrics.height() - 10) / 2.0, 10, 10), colour);
        x -= 12;
    }
}

void CRatePlot::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y();
    if (notches == 0 || !m_stats) {
        event->ignore();
        return;
    }
    const double factor = std::pow(0.8, notches / 120.0);
    const TimeWindow zoomed =
        ZoomAround(m_window, TimeAt(event->position().x()), factor, Limits(), kNarrowest);
    if (zoomed != m_window) {
        m_window = zoomed;
        update();
        emit windowChanged();
    }
    event->accept();
}

void CRatePlot::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && PlotArea().contains(event->position())) {
        m_dragFrom = m_dragTo = event->position().x();
    }
    QWidget::mousePressEvent(event);
}

void CRatePlot::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragFrom) {
        m_dragTo = event->position().x();
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void CRatePlot::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_dragFrom) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const double from = *m_dragFrom;
    const double to = event->position().x();
    m_dragFrom.reset();
    if (std::abs(to - from) >= kDragPixels) {
        SetWindow({TimeAt(from), TimeAt(to)});
    } else {
        const double t = TimeAt(to);
        if (const auto raw = WordAtTime(Seconds(), t)) {
            emit wordClicked(*raw, t);
        }
    }
    update();
}

void CRatePlot::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        ResetZoom();
    }
    QWidget::mouseDoubleClickEvent(event);
}

bool CRatePlot::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QRectF plot = PlotArea();
        if (!m_stats || !plot.contains(help->pos())) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // The column under the pointer, as painted.
        const auto c = static_cast<int>(help->pos().x() - plot.left());
        const TimeWindow one{TimeAt(plot.left() + c), TimeAt(plot.left() + c + 1)};
        const RateColumn rx = RateColumns(Seconds(), 0, TotalSeconds(), one, 1).front();
        const RateColumn tx = RateColumns(Seconds(), 1, TotalSeconds(), one, 1).front();
        QToolTip::showText(help->globalPos(),
                           tr("%1 - %2\nTXD: 最大 %3 バイト/秒\nRXD: 最大 %4 バイト/秒")
                               .arg(Clock(one.from), Clock(one.to), Number(tx.max), Number(rx.max)),
                           this);
        return true;
    }
    return QWidget::event(event);
}
