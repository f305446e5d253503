/*
 * Waits for the widget's first Show event through an event filter, then runs the stored callback.
 */
#include "view/COnFirstShow.h"

#include <QEvent>
#include <QWidget>

COnFirstShow::COnFirstShow(QWidget& widget, std::function<void()> run)
    : QObject(&widget), m_widget(widget), m_run(std::move(run)) {
    if (m_widget.isVisible()) {
        m_run();
        return;
    }
    m_widget.installEventFilter(this);
}

bool COnFirstShow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_widget && event->type() == QEvent::Show) {
        // Removed before the callback runs, so that a show event it causes cannot run it a second
        // time.
        m_widget.removeEventFilter(this);
        m_run();
    }
    return QObject::eventFilter(watched, event);
}
