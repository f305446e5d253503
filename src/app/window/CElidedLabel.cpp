#include "app/window/CElidedLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>

void CElidedLabel::SetFullText(const QString& text) {
    if (text == m_fullText) {
        return;
    }
    m_fullText = text;
    setToolTip(text);
    // Shown whole until the layout says how much room there is.
    setText(text);
    updateGeometry();
    Elide();
}

int CElidedLabel::Extra() const {
    return QLabel::sizeHint().width() - fontMetrics().horizontalAdvance(text());
}

QSize CElidedLabel::sizeHint() const {
    const QSize hint = QLabel::sizeHint();
    return {Extra() + fontMetrics().horizontalAdvance(m_fullText), hint.height()};
}

QSize CElidedLabel::minimumSizeHint() const {
    return {Extra() + fontMetrics().horizontalAdvance(QStringLiteral("…")), QLabel::sizeHint().height()};
}

void CElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void CElidedLabel::Elide() {
    const int room = width() - Extra();
    const QString shown = fontMetrics().horizontalAdvance(m_fullText) <= room
                              ? m_fullText
                              : fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, room);
    if (shown != text()) {
        setText(shown);
    }
}
