#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Runs `run` once, when `widget` is first shown (at once when it is visible already). Work that only a
// shown widget needs (laying out a pane's children, measuring a header, which loads a bold face the
// first time) waits for it, so that a pane that starts hidden costs the start-up nothing of it. The
// object is the widget's child and goes with it.
class COnFirstShow final : public QObject {
public:
    COnFirstShow(QWidget& widget, std::function<void()> run);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_widget;
    std::function<void()> m_run;
};
