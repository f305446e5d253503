#pragma once

#include "view/charts/ChartAxis.h"
#include "view/charts/HistogramGeometry.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

// One bar of a histogram: its label under the axis, its count and, when not empty, the tooltip shown
// over it instead of "label: count".
struct HistogramBucket {
    QString label;
    std::uint64_t count = 0;
    QString tooltip;
};

// A bar chart of buckets, painted by itself: value axis on the left (linear or logarithmic), bucket
// labels under the bars (as many as fit without overlapping), optional axis titles, a tooltip per bar
// and a signal when a bar is clicked.
class CHistogramChart : public QWidget {
    Q_OBJECT

public:
    explicit CHistogramChart(QWidget* parent = nullptr);

    void SetBuckets(std::vector<HistogramBucket> buckets);
    [[nodiscard]] const std::vector<HistogramBucket>& Buckets() const { return m_buckets; }
    void SetLogarithmic(bool logarithmic);
    [[nodiscard]] bool Logarithmic() const { return m_logarithmic; }
    // Titles of the bucket axis (under the labels) and of the value axis (above it); empty for none.
    void SetAxisTitles(const QString& buckets, const QString& values);
    // Also shown when there is no bucket or every count is 0.
    void SetEmptyText(const QString& text);

    // Where the bars stand in the widget's current size, and bar i's rectangle in it.
    [[nodiscard]] HistogramGeometry Geometry() const;
    [[nodiscard]] QRectF BarRect(std::size_t i) const;
    [[nodiscard]] QString ToolTipOf(std::size_t i) const;
    // The axis titles as painted: elided where the widget is too narrow for them.
    [[nodiscard]] QString ShownBucketTitle() const;
    [[nodiscard]] QString ShownValueTitle() const;
    // The tooltip at `pos`: a bar's, or the whole text of a title shown elided there; empty elsewhere.
    [[nodiscard]] QString ToolTipAt(QPoint pos) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    void barClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    [[nodiscard]] ChartAxis Axis() const;
    void DrawValueAxis(QPainter& painter, const HistogramGeometry& geometry, const ChartAxis& axis) const;
    void DrawBucketLabels(QPainter& painter, const HistogramGeometry& geometry) const;
    // Where a title is painted: the bucket title centred under the plot, or across the whole width when
    // the plot is too narrow for it; the value title across the top.
    [[nodiscard]] QRectF BucketTitleRect(const HistogramGeometry& geometry) const;
    [[nodiscard]] QRectF ValueTitleRect() const;
    [[nodiscard]] QString Elided(const QString& title) const;

    std::vector<HistogramBucket> m_buckets;
    bool m_logarithmic = false;
    QString m_bucketTitle;
    QString m_valueTitle;
    QString m_emptyText;
};
