#include "view/CPrintCommands.h"

#include "view/CPrintDialogPageLimits.h"
#include "view/CPrintPreviewDialog.h"
#include "view/CViewPrinter.h"
#include "view/FileErrorText.h"
#include "view/FileName.h"
#include "view/IUserPrompts.h"
#include "view/PrintDialogTexts.h"
#include "view/PrintPageRange.h"

#include <QCoreApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>

CPrintCommands::CPrintCommands(const CVantrelDoc& doc, const CViewSetting& setting, IUserPrompts& prompts)
    : m_doc(doc), m_setting(setting), m_prompts(prompts) {}

CPrintCommands::~CPrintCommands() = default;

QPrinter& CPrintCommands::Printer() {
    // Made on first use: asking the print system for its printers is slow and start-up does not need it.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *m_printer;
}

void CPrintCommands::OnFilePrint(QWidget* parent) {
    PrintWithDialog(parent);
}

bool CPrintCommands::PrintWithDialog(QWidget* parent) {
    CViewPrinter printer(m_doc, m_setting);
    Printer().setPrintRange(QPrinter::AllPages); // every job starts from all pages, as the dialog shows
    QPrintDialog dialog(&Printer(), parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setMinMax(1, printer.PageCount(Printer()));
    const CPrintDialogPageLimits limits(dialog, printer);
    CompletePrintDialogTexts(dialog);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        const bool range = Printer().printRange() == QPrinter::PageRange;
        const int pages = ClipPageRange(range ? Printer().fromPage() : 0, range ? Printer().toPage() : 0,
                                        printer.PageCount(Printer()))
                              .Count();
        if (pages <= kPagesToConfirm ||
            m_prompts.AskYesNo(
                parent, QCoreApplication::translate("CPrintCommands",
                                                    "%1 ページを印刷します。よろしいですか?\n"
                                                    "一部だけを印刷するには、ページ範囲を指定してください。")
                            .arg(pages))) {
            break;
        }
    }

    QProgressDialog progress(parent);
    // Titled as the program's other windows: the display name would be the executable's name.
    progress.setWindowTitle(QStringLiteral("Vantrel"));
    progress.setCancelButtonText(QCoreApplication::translate("CPrintCommands", "キャンセル"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoReset(false);
    FileResult written;
    const auto showProgress = [&](int done, int total) {
        progress.setMaximum(total);
        progress.setLabelText(
            QCoreApplication::translate("CPrintCommands", "印刷しています... %1 / %2 ページ")
                .arg(std::min(done + 1, total))
                .arg(total));
        progress.setValue(done);
        return !progress.wasCanceled();
    };
    const PrintOutcome outcome = printer.Print(Printer(), showProgress, &written);
    progress.close();
    if (outcome == PrintOutcome::Failed) {
        // A PDF that could not be written says why; a printer's job tells nothing more.
        const QString message =
            written.ok ? QCoreApplication::translate("CPrintCommands", "印刷を開始できませんでした。")
                       : QCoreApplication::translate("CPrintCommands", "%1 に書き込めませんでした。\n%2")
                             .arg(DisplayFileName(Printer().outputFileName()), FileErrorText(written));
        m_prompts.ShowMessage(parent, message, QStringLiteral("Vantrel"), IUserPrompts::Icon::Warning);
    }
    return true;
}

void CPrintCommands::OnFilePrintPreview(QWidget* parent) {
    // The preview shows every page; a range chosen in its own print dialog applies to that print only.
    Printer().setPrintRange(QPrinter::AllPages);
    CViewPrinter printer(m_doc, m_setting);
    CPrintPreviewDialog dialog(printer, Printer(), parent);
    QObject::connect(&dialog, &CPrintPreviewDialog::printRequested, &dialog, [this, &dialog] {
        if (PrintWithDialog(&dialog)) {
            dialog.accept();
        }
    });
    QObject::connect(&dialog, &CPrintPreviewDialog::pageSetupRequested, &dialog, [this, &dialog] {
        OnFilePrintSetup(&dialog);
        dialog.Refresh();
    });
    dialog.exec();
}

void CPrintCommands::OnFilePrintSetup(QWidget* parent) {
    QPageSetupDialog dialog(&Printer(), parent);
    dialog.exec();
}
