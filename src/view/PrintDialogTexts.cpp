#include "view/PrintDialogTexts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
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

// Names the properties dialog's texts as it is shown, however it was opened (a click, the button's
// mnemonic, the keyboard), which only the application sees: it is a window of its own.
class PropertiesTextsOnShow : public QObject {
public:
    explicit PropertiesTextsOnShow(QPrintDialog& dialog) : QObject(&dialog), m_dialog(dialog) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched != &m_dialog &&
            qobject_cast<QDialog*>(watched) != nullptr) {
            for (const QObject* up = watched->parent(); up != nullptr; up = up->parent()) {
                if (up == &m_dialog) {
                    CompletePropertiesTexts(m_dialog);
                    break;
                }
            }
        }
        return false;
    }

private:
    QPrintDialog& m_dialog;
};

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
    // Qt makes the printer's properties dialog when it is first opened.
    new PropertiesTextsOnShow(dialog);
    if (auto* list = dialog.findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"))) {
        list->setToolTip(QCoreApplication::translate(
            "PrintDialogTexts", "印刷するページか範囲をコンマで区切って指定します。範囲は 2 つのページ番号を"
                                "ハイフンでつなぎます。例: 3,5-7,9 で 3、5、6、7、9 ページを印刷します。"));
    }
}
