#include "view/charts/CHistogramChart.h"

#include <QHelpEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const QColor kBar(0x30, 0x60, 0xD0);
const QColor kGrid(0xE0, 0xE0, 0xE0);
const QColor kText(0x20, 0x20, 0x20);

QString Number(std::uint64_t value) {
    return QLocale().toString(static_cast<qulonglong>(value));
}

} // namespace

CHistogramChart::CHistogramChart(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

void CHistogramChart::SetBuckets(std::vector<HistogramBucket> buckets) {
    m_buckets = std::move(buckets);
    update();
}

void CHistogramChart::SetLogarithmic(bool logarithmic) {
    m_logarithmic = logarithmic;
    update();
}

void CHistogramChart::SetAxisTitles(const QString& buckets, const QString& values) {
    m_bucketTitle = buckets;
    m_valueTitle = values;
    update();
}

void CHistogramChart::SetEmptyText(const QString& text) {
    m_emptyText = text;
    update();
}

ChartAxis CHistogramChart::Axis() const {
    std::uint64_t max = 0;
    for (const HistogramBucket& bucket : m_buckets) {
        max = std::max(max, bucket.count);
    }
    return m_logarithmic ? LogarithmicAxis(max) : LinearAxis(max);
}

HistogramGeometry CHistogramChart::Geometry() const {
    const QFontMetrics metrics = fontMetrics();
    const ChartAxis axis = Axis();
    const int valueWidth = metrics.horizontalAdvance(Number(axis.top)) + 8;
    const int line = metrics.height();
    const int top = line / 2 + (m_valueTitle.isEmpty() ? 0 : line + 2);
    const int bottom = line + 6 + (m_bucketTitle.isEmpty() ? 0 : line + 2);
    const QRectF plot(valueWidth, top, std::max(1, width() - valueWidth - 8),
                      std::max(1, height() - top - bottom));
    return {plot, m_buckets.size()};
}

QRectF CHistogramChart::BarRect(std::size_t i) const {
    if (i >= m_buckets.size()) {
        return {};
    }
    return Geometry().Bar(i, AxisFraction(Axis(), m_buckets[i].count, m_logarithmic));
}

QString CHistogramChart::ToolTipOf(std::size_t i) const {
    if (i >= m_buckets.size()) {
        return {};
    }
    const HistogramBucket& bucket = m_buckets[i];
    return bucket.tooltip.isEmpty() ? QStringLiteral("%1: %2").arg(bucket.label, Number(bucket.count))
                                    : bucket.tooltip;
}

QRectF CHistogramChart::BucketTitleRect(const HistogramGeometry& geometry) const {
    const QFontMetrics metrics = fontMetrics();
    const double y = geometry.plot.bottom() + 3 + metrics.height() + 2;
    if (metrics.horizontalAdvance(m_bucketTitle) <= geometry.plot.width()) {
        return {geometry.plot.left(), y, geometry.plot.width(), static_cast<double>(metrics.height())};
    }
    return {0, y, static_cast<double>(width()), static_cast<double>(metrics.height())};
}

QRectF CHistogramChart::ValueTitleRect() const {
    return {0, 0, static_cast<double>(width()), static_cast<double>(fontMetrics().height())};
}

QString CHistogramChart::Elided(const QString& title) const {
    return fontMetrics().elidedText(title, Qt::ElideRight, width());
}

QString CHistogramChart::ShownBucketTitle() const {
    return Elided(m_bucketTitle);
}

QString CHistogramChart::ShownValueTitle() const {
    return Elided(m_valueTitle);
}

QString CHistogramChart::ToolTipAt(QPoint pos) const {
    const HistogramGeometry geometry = Geometry();
    if (const auto i = geometry.ColumnAt(pos)) {
        return ToolTipOf(*i);
    }
    if (ShownBucketTitle() != m_bucketTitle && BucketTitleRect(geometry).contains(pos)) {
        return m_bucketTitle;
    }
    if (ShownValueTitle() != m_valueTitle && ValueTitleRect().contains(pos)) {
        return m_valueTitle;
    }
    return {};
}

QSize CHistogramChart::sizeHint() const {
    return {420, 200};
}

QSize CHistogramChart::minimumSizeHint() const {
    return {160, 100};
}

void CHistogramChart::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setPen(kText);
    const HistogramGeometry geometry = Geometry();
    const ChartAxis axis = Axis();
    DrawValueAxis(painter, geometry, axis);
    for (std::size_t i = 0; i < m_buckets.size(); ++i) {
        if (m_buckets[i].count != 0) {
            painter.fillRect(geometry.Bar(i, AxisFraction(axis, m_buckets[i].count, m_logarithmic)), kBar);
        }
    }
    painter.setPen(kText);
    painter.drawLine(geometry.plot.bottomLeft(), geometry.plot.bottomRight());
    DrawBucketLabels(painter, geometry);
    const bool empty = std::all_of(m_buckets.begin(), m_buckets.end(),
                                   [](const HistogramBucket& b) { return b.count == 0; });
    if (empty && !m_emptyText.isEmpty()) {
        painter.drawText(geometry.plot, Qt::AlignCenter, m_emptyText);
    }
}

void CHistogramChart::DrawValueAxis(QPainter& painter, const HistogramGeometry& geometry,
                                    const ChartAxis& axis) const {
    const QFontMetrics metrics = fontMetrics();
    int lastLabelY = INT_MAX;
    for (const std::uint64_t tick : axis.ticks) {
        const double y =
            geometry.plot.bottom() - geometry.plot.height() * AxisFraction(axis, tick, m_logarithmic);
        painter.setPen(kGrid);
        painter.drawLine(QPointF(geometry.plot.left(), y), QPointF(geometry.plot.right(), y));
        // Logarithmic ticks crowd at the bottom of a short chart: a label only where it has room.
        if (lastLabelY - y >= metrics.height() || tick == axis.ticks.front()) {
            painter.setPen(kText);
            const QRectF label(0, y - metrics.height() / 2.0, geometry.plot.left() - 4, metrics.height());
            painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, Number(tick));
            lastLabelY = static_cast<int>(y);
        }
    }
    painter.setPen(kText);
    painter.drawLine(geometry.plot.bottomLeft(), geometry.plot.topLeft());
    if (!m_valueTitle.isEmpty()) {
        painter.drawText(ValueTitleRect(), Qt::AlignLeft | Qt::AlignVCenter, ShownValueTitle());
    }
}

void CHistogramChart::DrawBucketLabels(QPainter& painter, const HistogramGeometry& geometry) const {
    if (m_buckets.empty()) {
        return;
    }
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    for (const HistogramBucket& bucket : m_buckets) {
        widest = std::max(widest, metrics.horizontalAdvance(bucket.label));
    }
    // Every n-th label, n the smallest that keeps the widest label from touching its neighbour.
    const double column = geometry.plot.width() / static_cast<double>(m_buckets.size());
    const auto every = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil((widest + 6) / column)));
    const double y = geometry.plot.bottom() + 3;
    for (std::size_t i = 0; i < m_buckets.size(); i += every) {
        // Centred under its column, but kept inside the widget at either end.
        const double w = metrics.horizontalAdvance(m_buckets[i].label) + 2.0;
        const double left =
            std::clamp(geometry.Column(i).center().x() - w / 2.0, 0.0, std::max(0.0, width() - w));
        painter.drawText(QRectF(left, y, w, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                         m_buckets[i].label);
    }
    if (!m_bucketTitle.isEmpty()) {
        painter.drawText(BucketTitleRect(geometry), Qt::AlignHCenter | Qt::AlignTop, ShownBucketTitle());
    }
}

void CHistogramChart::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (const auto i = Geometry().ColumnAt(event->position())) {
            emit barClicked(static_cast<int>(*i));
        }
    }
    QWidget::mouseReleaseEvent(event);
}

bool CHistogramChart::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = ToolTipAt(help->pos());
        if (const auto i = Geometry().ColumnAt(help->pos())) {
            QToolTip::showText(help->globalPos(), tip, this, BarRect(*i).toAlignedRect());
        } else if (!tip.isEmpty()) {
            QToolTip::showText(help->globalPos(), tip, this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}
