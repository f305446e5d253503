#include "app/window/CPaintedIconEngine.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

CPaintedIconEngine::CPaintedIconEngine(Painter paint) : m_paint(std::move(paint)) {}

void CPaintedIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize devicePixels(static_cast<int>(std::ceil(rect.width() * ratio)),
                             static_cast<int>(std::ceil(rect.height() * ratio)));
    painter->drawPixmap(rect, pixmap(devicePixels, mode, state));
}

QPixmap CPaintedIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State /*state*/) {
    // The largest whole scale that fits the request, at least 1: whole scales keep the grid sharp.
    const int scale = std::max(1, std::min(size.width() / kWidth, size.height() / kHeight));
    return Render(scale, mode);
}

QSize CPaintedIconEngine::actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) {
    const int scale = std::max(1, std::min(size.width() / kWidth, size.height() / kHeight));
    return {kWidth * scale, kHeight * scale};
}

QList<QSize> CPaintedIconEngine::availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) {
    return {QSize(kWidth, kHeight), QSize(2 * kWidth, 2 * kHeight)};
}

QIconEngine* CPaintedIconEngine::clone() const {
    return new CPaintedIconEngine(m_paint);
}

QPixmap CPaintedIconEngine::Render(int scale, QIcon::Mode mode) {
    const bool disabled = mode == QIcon::Disabled;
    const auto key = std::make_pair(scale, disabled ? 1 : 0);
    const auto found = m_rendered.find(key);
    if (found != m_rendered.end()) {
        return found->second;
    }
    QPixmap picture(kWidth * scale, kHeight * scale);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.scale(scale, scale);
        m_paint(p);
    }
    if (disabled) {
        QStyleOption option;
        picture = QApplication::style()->generatedIconPixmap(QIcon::Disabled, picture, &option);
    }
    return m_rendered.emplace(key, picture).first->second;
}
