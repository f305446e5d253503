#include "view/PrintDialogTexts.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// The tab of the printer's own (CUPS) options in the printer's properties dialog, and its note on
// conflicting options.
void CompletePropertiesTexts(const QPrintDialog& dialog) {
    for (auto* tabs : dialog.findChildren<QTabWidget*>()) {
        const int index = tabs->indexOf(tabs->findChild<QWidget*>(QStringLiteral("cupsPropertiesPage")));
        if (index >= 0) {
            tabs->setTabText(index, QCoreApplication::translate("PrintDialogTexts", "詳細設定"));
        }
    }
    if (auto* conflicts = dialog.findChild<QLabel*>(QStringLiteral("conflictsLabel"))) {
        conflicts->setText(QCoreApplication::translate("PrintDialogTexts",
                                                       "競合するオプションがあります。直してください。"));
    }
}

} // namespace

void CompletePrintDialogTexts(QPrintDialog& dialog) {
    // The names are those of Qt's own form for the dialog; a Qt without them keeps its texts.
    if (auto* pages = dialog.findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"))) {
        pages->setText(QCoreApplication::translate("PrintDialogTexts", "ページ指定"));
    }
    if (auto* duplex = dialog.findChild<QGroupBox*>(QStringLiteral("duplex"))) {
        duplex->setTitle(QCoreApplication::translate("PrintDialogTexts", "両面印刷"));
    }
    if (auto* off = dialog.findChild<QRadioButton*>(QStringLiteral("noDuplex"))) {
        off->setText(QCoreApplication::translate("PrintDialogTexts", "しない"));
    }
    if (auto* longSide = dialog.findChild<QRadioButton*>(QStringLiteral("duplexLong"))) {
        longSide->setText(QCoreApplication::translate("PrintDialogTexts", "長辺綴じ"));
    }
    if (auto* shortSide = dialog.findChild<QRadioButton*>(QStringLiteral("duplexShort"))) {
        shortSide->setText(QCoreApplication::translate("PrintDialogTexts", "短辺綴じ"));
    }
    // Qt makes the printer's properties dialog on the button's click and runs it at once: queued from
    // the press, which comes first, the naming runs once the dialog is there.
    if (auto* properties = dialog.findChild<QPushButton*>(QStringLiteral("properties"))) {
        QObject::connect(
            properties, &QPushButton::pressed, &dialog, [&dialog] { CompletePropertiesTexts(dialog); },
            Qt::QueuedConnection);
    }
    if (auto* list = dialog.findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"))) {
        list->setToolTip(QCoreApplication::translate(
            "PrintDialogTexts", "印刷するページか範囲をコンマで区切って指定します。範囲は 2 つのページ番号を"
                                "ハイフンでつなぎます。例: 3,5-7,9 で 3、5、6、7、9 ページを印刷します。"));
    }
}
