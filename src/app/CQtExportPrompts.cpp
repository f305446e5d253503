#include "app/CQtExportPrompts.h"

#include "app/CExportDialog.h"
#include "view/CFileListTexts.h"

#include <QCoreApplication>
#include <QFileDialog>

std::optional<IExportPrompts::Choice> CQtExportPrompts::AskExport(bool hasMarks) {
    CExportDialog dialog(hasMarks, m_parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.GetChoice();
}

QString CQtExportPrompts::AskExportFileName(ExportFormat format, const QString& suggestion) {
    QFileDialog dialog(m_parent, QCoreApplication::translate("CQtExportPrompts", "エクスポート先"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    switch (format) {
    case ExportFormat::Csv:
        dialog.setNameFilter(QCoreApplication::translate("CQtExportPrompts", "CSV ファイル (*.csv)"));
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        break;
    case ExportFormat::Text:
        dialog.setNameFilter(QCoreApplication::translate("CQtExportPrompts", "テキスト ファイル (*.txt)"));
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        break;
    case ExportFormat::Pcap:
        dialog.setNameFilter(QCoreApplication::translate("CQtExportPrompts", "pcap ファイル (*.pcap)"));
        dialog.setDefaultSuffix(QStringLiteral("pcap"));
        break;
    }
    dialog.selectFile(suggestion);
    CFileListTexts::Apply(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}
