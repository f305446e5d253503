/*
 * Sounds the wrapped tone first, then passes the translated message to the callback.
 */
#include "app/commands/CNotFoundNotice.h"

#include <QCoreApplication>
#include <QString>

void CNotFoundNotice::Beep() {
    m_tone.Beep();
    m_show(QCoreApplication::translate("CNotFoundNotice", "見つかりませんでした。"));
}
