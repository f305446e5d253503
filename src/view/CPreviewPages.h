#pragma once

#include <QAbstractScrollArea>
#include <QRect>
#include <QSize>
#include <cstdint>

class CViewPrinter;
class QPrinter;

// The pages of a print job one below the other on a grey desk, at a zoom. Only the pages in the window
// are rendered, each time the window is painted, so a job of any length opens at once and takes no
// memory per page.
class CPreviewPages : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum class Fit { None, Width, Page };

    // Both must outlive the pages.
    CPreviewPages(CViewPrinter& printer, QPrinter& device, QWidget* parent = nullptr);

    // Reads the paper and the page count again, after the printer or its paper changed.
    void Refresh();

    [[nodiscard]] std::int64_t PageCount() const { return m_pageCount; }
    // The page at the top of the window, from 1.
    [[nodiscard]] std::int64_t CurrentPage() const;
    // Scrolls page `page` (held to 1 .. PageCount) to the top of the window.
    void GoToPage(std::int64_t page);

    // 1 shows the paper at its own size on the screen.
    [[nodiscard]] double Zoom() const { return m_zoom; }
    // A fixed zoom (held to kMinZoom .. kMaxZoom); the fit ends.
    void SetZoom(double zoom);
    [[nodiscard]] Fit FitMode() const { return m_fit; }
    // Keeps the zoom at the width or the whole of a page in the window, also when the window is resized.
    void SetFit(Fit fit);

    // Pages rendered since the preview opened.
    [[nodiscard]] std::int64_t PagesRendered() const { return m_pagesRendered; }

    static constexpr double kMinZoom = 0.05;
    static constexpr double kMaxZoom = 8.0;

signals:
    void currentPageChanged(qint64 page);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Screen pixels per printer pixel.
    [[nodiscard]] double Scale() const;
    [[nodiscard]] QSize PageOnScreen() const;
    [[nodiscard]] std::int64_t Stride() const; // a page and the gap below it, in screen pixels
    [[nodiscard]] std::int64_t ScrollY() const;
    void ApplyFit();
    // Ranges of both scroll bars for the zoom and the window, keeping the page at the top in view.
    void UpdateScrollBars(std::int64_t keepPage);
    void RenderPage(QPainter& painter, std::int64_t page, QPoint topLeft);

    CViewPrinter& m_printer;
    QPrinter& m_device;
    QRect m_paper;     // the sheet in printer pixels, from 0, 0
    QRect m_printable; // the printable area on the sheet, in printer pixels
    std::int64_t m_pageCount = 1;
    double m_zoom = 1.0;
    Fit m_fit = Fit::Width;
    // Screen pixels per vertical scroll bar step: 1 unless the pages are taller than a bar can count.
    std::int64_t m_scrollUnit = 1;
    std::int64_t m_pagesRendered = 0;
};
