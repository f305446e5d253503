#pragma once

#include <QIconEngine>
#include <QPixmap>
#include <functional>
#include <map>

class QPainter;

// An icon drawn by code on a 16x15 grid, rendered only when a size is first asked for and at the scale
// the screen needs, so it stays crisp on high-density screens and costs nothing until it is shown.
class CPaintedIconEngine final : public QIconEngine {
public:
    using Painter = std::function<void(QPainter&)>;
    static constexpr int kWidth = 16;
    static constexpr int kHeight = 15;

    explicit CPaintedIconEngine(Painter paint);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    [[nodiscard]] QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    [[nodiscard]] QIconEngine* clone() const override;

private:
    // The picture at a whole-number scale, disabled ones greyed as the style greys them.
    QPixmap Render(int scale, QIcon::Mode mode);

    Painter m_paint;
    std::map<std::pair<int, int>, QPixmap> m_rendered;
};
