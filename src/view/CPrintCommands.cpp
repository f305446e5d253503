#include "view/CPrintCommands.h"

#include "view/CVantrelView.h"
#include "view/CViewPrinter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

void ReportPrintFailure(QWidget* parent) {
    QMessageBox::warning(parent, QApplication::applicationDisplayName(),
                         QStringLiteral("印刷を開始できませんでした。"));
}

} // namespace

CPrintCommands::CPrintCommands(CVantrelView& view)
    : m_view(view), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

CPrintCommands::~CPrintCommands() = default;

void CPrintCommands::OnFilePrint(QWidget* parent) {
    CViewPrinter printer(m_view);
    m_printer->setPrintRange(QPrinter::AllPages); // every job starts from all pages, as the dialog shows
    QPrintDialog dialog(m_printer.get(), parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setMinMax(1, printer.PageCount(*m_printer));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (!printer.Print(*m_printer)) {
        ReportPrintFailure(parent);
    }
}

void CPrintCommands::OnFilePrintPreview(QWidget* parent) {
    // The preview shows every page; a range chosen in its own print dialog applies to that print only.
    m_printer->setPrintRange(QPrinter::AllPages);
    QPrintPreviewDialog dialog(m_printer.get(), parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter* target) { CViewPrinter(m_view).Print(*target); });
    dialog.exec();
}

void CPrintCommands::OnFilePrintSetup(QWidget* parent) {
    QPageSetupDialog dialog(m_printer.get(), parent);
    dialog.exec();
}
