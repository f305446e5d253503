#pragma once

#include "decode/overview/CaptureStatistics.h"
#include "view/charts/RateColumns.h"

#include <QWidget>
#include <memory>
#include <optional>

// Bytes per second per direction over the capture's time (TXD blue, RXD green, as in the overview strip),
// painted by itself and reduced to the pixel columns, so that a capture of a million seconds paints as
// fast as one of a minute. The wheel zooms around the pointer, a drag zooms to the range dragged over, a
// double click shows everything again; a click tells the time and the word it falls on.
class CRatePlot : public QWidget {
    Q_OBJECT

public:
    // The narrowest span the plot zooms to, in seconds.
    static constexpr double kNarrowest = 10.0;

    explicit CRatePlot(QWidget* parent = nullptr);

    // Shows the seconds of `stats` (none: an empty plot), zoomed out.
    void SetStatistics(std::shared_ptr<const CaptureStatistics> stats);
    // The capture's time shown, and all of it.
    [[nodiscard]] TimeWindow Window() const { return m_window; }
    [[nodiscard]] TimeWindow Limits() const;
    void SetWindow(TimeWindow window);
    void ResetZoom();
    // Where the plot stands in the widget's current size.
    [[nodiscard]] QRectF PlotArea() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    // A click at `seconds` since the capture began, on the word `raw` (see WordAtTime).
    void wordClicked(quint64 raw, double seconds);
    void windowChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    [[nodiscard]] std::span<const CaptureStatistics::Second> Seconds() const;
    [[nodiscard]] std::uint64_t TotalSeconds() const;
    [[nodiscard]] double TimeAt(double x) const;
    void DrawTimeAxis(QPainter& painter, QRectF plot) const;
    void DrawLegend(QPainter& painter, QRectF plot) const;

    std::shared_ptr<const CaptureStatistics> m_stats;
    TimeWindow m_window;
    std::optional<double> m_dragFrom; // pixel x where the left button went down
    double m_dragTo = 0.0;
};
