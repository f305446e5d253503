#pragma once

#include <QLabel>
#include <QString>

// A status-bar pane that asks for room for its whole text and, given less, shows it cut in the middle
// ("…"), both ends readable; its tooltip always holds the whole text. A leading part that matters most
// (`kept`) is never cut: the pane is at least that wide, and only what follows it is shortened.
class CElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // `kept` is empty or the beginning of `text`.
    void SetFullText(const QString& text, const QString& kept = {});
    [[nodiscard]] const QString& FullText() const { return m_fullText; }
    // Whether the pane shows less than its whole text now.
    [[nodiscard]] bool Elided() const { return text() != m_fullText; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the frame, margins and indent take of the width besides the text shown now.
    [[nodiscard]] int Extra() const;
    void Elide();

    QString m_fullText;
    QString m_kept;
};
