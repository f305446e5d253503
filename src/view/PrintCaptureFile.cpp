#include "view/PrintCaptureFile.h"

#include "capture/CVantrelDoc.h"
#include "capture/CViewSetting.h"
#include "capture/CaptureFile.h"
#include "view/CViewPrinter.h"
#include "view/FileErrorText.h"
#include "view/FileName.h"
#include "view/PrintPageRange.h"
#include "view/ViewFont.h"

#include <QCoreApplication>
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
    CVantrelDoc doc(RowLayoutOptions::Of(viewSetting));
    WordStore words;
    FileResult read = LoadCaptureFile(FileNameOf(file), words);
    if (read.ok) {
        try {
            doc.ReplaceWords(std::move(words));
        } catch (const std::bad_alloc&) {
            read = {false, ENOMEM};
        }
    }
    if (!read.ok) {
        return Fail(error, QCoreApplication::translate("PrintCaptureFile",
                                                       "%1: キャプチャファイルを読み込めません: %2")
                               .arg(DisplayFileName(file), FileErrorText(read)));
    }

    std::unique_ptr<QPrinter> printer;
    if (pdfOut.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            return Fail(error, QCoreApplication::translate(
                                   "PrintCaptureFile", "プリンタが設定されていないため、%1 を印刷できません")
                                   .arg(DisplayFileName(file)));
        }
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    } else {
        printer = PdfPrinter(pdfOut);
    }
    printer->setDocName(DisplayFileName(QFileInfo(file).fileName()));

    InstallFontSubstitutions();
    CViewPrinter viewPrinter(doc, viewSetting);

    const int pages = viewPrinter.PageCount(*printer);
    if (ClipPageRange(fromPage, toPage, pages).IsEmpty()) {
        return Fail(error, QCoreApplication::translate(
                               "PrintCaptureFile",
                               "%1 は 1-%2 ページに印刷されます。%3-%4 ページには何も印刷されません")
                               .arg(DisplayFileName(file))
                               .arg(pages)
                               .arg(std::max(fromPage, 1))
                               .arg(toPage < 1 ? pages : toPage));
    }
    FileResult written;
    if (viewPrinter.Print(*printer, fromPage, toPage, {}, &written) != PrintOutcome::Printed) {
        return Fail(error, pdfOut.isEmpty()
                               ? QCoreApplication::translate("PrintCaptureFile", "%1 を %2 で印刷できません")
                                     .arg(DisplayFileName(file), printer->printerName())
                               : QCoreApplication::translate("PrintCaptureFile", "%1 に書き込めません: %2")
                                     .arg(DisplayFileName(pdfOut), FileErrorText(written)));
    }
    return 0;
}
