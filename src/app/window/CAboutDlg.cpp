#include "app/window/CAboutDlg.h"

#include "app/shell/AppInfo.h"
#include "navigation/DialogUnits.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("バージョン情報"));
    setFont(QFont(QStringLiteral("MS UI Gothic"), 9));
    const CDialogUnits du(font());
    setFixedSize(du.X(235), du.Y(55));

    auto* icon = new QLabel(this);
    const QRect iconRect = du.Rect(11, 17, 21, 20);
    icon->setGeometry(iconRect);
    const int side = std::min(iconRect.width(), iconRect.height());
    icon->setPixmap(AppIcon().pixmap(QSize(side, side), devicePixelRatioF()));

    auto* text = new QLabel(QString::fromUtf8(kApplicationTitle), this);
    text->setGeometry(du.Rect(40, 10, 119, 8));

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setGeometry(du.Rect(178, 7, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
