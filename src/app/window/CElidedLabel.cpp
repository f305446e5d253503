#include "app/window/CElidedLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <algorithm>

void CElidedLabel::SetFullText(const QString& text, const QString& kept) {
    if (text == m_fullText && kept == m_kept) {
        return;
    }
    m_fullText = text;
    m_kept = text.startsWith(kept) ? kept : QString();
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
    return {Extra() + fontMetrics().horizontalAdvance(m_kept + QStringLiteral("…")),
            QLabel::sizeHint().height()};
}

void CElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void CElidedLabel::Elide() {
    const int room = width() - Extra();
    const QString rest = m_fullText.mid(m_kept.size());
    const QString shown =
        fontMetrics().horizontalAdvance(m_fullText) <= room
            ? m_fullText
            : m_kept + fontMetrics().elidedText(rest, Qt::ElideMiddle,
                                                std::max(0, room - fontMetrics().horizontalAdvance(m_kept)));
    if (shown != text()) {
        setText(shown);
    }
}
