/*
 * Asks the export command's two questions with modal dialogs, first format and range, then the
 * file name. A dismissed dialog comes back as nullopt or as an empty name, so the caller needs no
 * dialog codes. The parent is held by QPointer and reads as null once its window is destroyed.
 */
#include "app/commands/CQtExportPrompts.h"

#include "app/commands/CExportDialog.h"
#include "capture/ExportFormats.h"
#include "view/CFileListTexts.h"

#include <QCoreApplication>
#include <QFileDialog>

std::optional<IExportPrompts::Choice> CQtExportPrompts::AskExport(bool hasMarks, bool hasFilter) {
    CExportDialog dialog(hasMarks, hasFilter, m_parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.GetChoice();
}

QString CQtExportPrompts::AskExportFileName(ExportFormat format, const QString& suggestion) {
    QFileDialog dialog(m_parent, QCoreApplication::translate("CQtExportPrompts", "エクスポート先"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const ExportFormatInfo& info = ExportFormatOf(format);
    dialog.setNameFilter(QCoreApplication::translate("ExportFormat", info.filter));
    // The length goes along because the characters need not end in a null.
    dialog.setDefaultSuffix(
        QString::fromUtf8(info.extension.data(), static_cast<qsizetype>(info.extension.size())));
    dialog.selectFile(suggestion);
    CFileListTexts::Apply(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}
