#include "view/CPrintCommands.h"

#include "view/CVantrelView.h"
#include "view/CViewPrinter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

void ReportPrintFailure(QWidget* parent) {
    QMessageBox::warning(parent, QApplication::applicationDisplayName(),
                         QCoreApplication::translate("CPrintCommands", "印刷を開始できませんでした。"));
}

} // namespace

CPrintCommands::CPrintCommands(CVantrelView& view) : m_view(view) {}

CPrintCommands::~CPrintCommands() = default;

QPrinter& CPrintCommands::Printer() {
    // Made on first use: asking the print system for its printers is slow and start-up does not need it.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *m_printer;
}

void CPrintCommands::OnFilePrint(QWidget* parent) {
    CViewPrinter printer(m_view);
    Printer().setPrintRange(QPrinter::AllPages); // every job starts from all pages, as the dialog shows
    QPrintDialog dialog(&Printer(), parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setMinMax(1, printer.PageCount(Printer()));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (!printer.Print(Printer())) {
        ReportPrintFailure(parent);
    }
}

void CPrintCommands::OnFilePrintPreview(QWidget* parent) {
    // The preview shows every page; a range chosen in its own print dialog applies to that print only.
    Printer().setPrintRange(QPrinter::AllPages);
    QPrintPreviewDialog dialog(&Printer(), parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter* target) { CViewPrinter(m_view).Print(*target); });
    dialog.exec();
}

void CPrintCommands::OnFilePrintSetup(QWidget* parent) {
    QPageSetupDialog dialog(&Printer(), parent);
    dialog.exec();
}
