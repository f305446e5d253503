#include "navigation/CMessageBoxPrompt.h"

#include <QMessageBox>

void CMessageBoxPrompt::ShowMessage(QWidget* owner, const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner);
    box.exec();
}
