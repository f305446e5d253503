#include "view/PrintCaptureFile.h"

#include "capture/CVantrelDoc.h"
#include "capture/CViewSetting.h"
#include "capture/CaptureFile.h"
#include "view/CVantrelView.h"
#include "view/CViewPrinter.h"
#include "view/PrintPageRange.h"
#include "view/ViewFont.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>

namespace {

int Fail(QString* error, const QString& message) {
    if (error != nullptr) {
        *error = message;
    }
    return 1;
}

std::unique_ptr<QPrinter> PdfPrinter(const QString& pdfOut) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdfOut);
    // A PDF has no unprintable border of its own; a paper margin keeps the grid off the sheet's edge.
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                       QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    return printer;
}

} // namespace

int PrintCaptureFile(const QString& file, const QString& pdfOut, int fromPage, int toPage,
                     const CViewSetting& setting, QString* error) {
    CViewSetting viewSetting = setting;
    CVantrelDoc doc(viewSetting);
    WordStore words;
    FileResult read = LoadCaptureFile(QFile::encodeName(file).toStdString(), words);
    if (read.ok) {
        try {
            doc.ReplaceWords(std::move(words));
        } catch (const std::bad_alloc&) {
            read = {false, ENOMEM};
        }
    }
    if (!read.ok) {
        return Fail(error,
                    QCoreApplication::translate("PrintCaptureFile", "%1: cannot read the capture file: %2")
                        .arg(file, QString::fromLocal8Bit(read.Reason())));
    }

    std::unique_ptr<QPrinter> printer;
    if (pdfOut.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            return Fail(error, QCoreApplication::translate("PrintCaptureFile",
                                                           "no printer is set up; cannot print %1")
                                   .arg(file));
        }
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    } else {
        printer = PdfPrinter(pdfOut);
    }
    printer->setDocName(QFileInfo(file).fileName());

    InstallFontSubstitutions();
    CVantrelView view(&doc, viewSetting);
    CViewPrinter viewPrinter(view);

    const int pages = viewPrinter.PageCount(*printer);
    if (ClipPageRange(fromPage, toPage, pages).IsEmpty()) {
        return Fail(error, QCoreApplication::translate(
                               "PrintCaptureFile", "%1 prints on pages 1-%2; pages %3-%4 hold none of them")
                               .arg(file)
                               .arg(pages)
                               .arg(std::max(fromPage, 1))
                               .arg(toPage < 1 ? pages : toPage));
    }
    if (!viewPrinter.Print(*printer, fromPage, toPage)) {
        return Fail(error,
                    pdfOut.isEmpty()
                        ? QCoreApplication::translate("PrintCaptureFile", "cannot print %1 on %2")
                              .arg(file, printer->printerName())
                        : QCoreApplication::translate("PrintCaptureFile", "cannot write %1").arg(pdfOut));
    }
    return 0;
}
