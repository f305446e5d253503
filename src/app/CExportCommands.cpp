#include "app/CExportCommands.h"

#include "app/IExportPrompts.h"
#include "capture/CVantrelDoc.h"
#include "view/ExportSettings.h"
#include "view/FileErrorText.h"
#include "view/FileName.h"
#include "view/IUserPrompts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>

CExportCommands::CExportCommands(const CVantrelDoc& doc, const CViewSetting& viewSetting,
                                 const CMonitorSetting& monitorSetting, IUserPrompts& prompts,
                                 IExportPrompts& exportPrompts)
    : m_doc(doc), m_viewSetting(viewSetting), m_monitorSetting(monitorSetting), m_prompts(prompts),
      m_exportPrompts(exportPrompts) {}

QString CExportCommands::Extension(ExportFormat format) {
    switch (format) {
    case ExportFormat::Csv:
        return QStringLiteral(".csv");
    case ExportFormat::Text:
        return QStringLiteral(".txt");
    case ExportFormat::Pcap:
        break;
    }
    return QStringLiteral(".pcap");
}

void CExportCommands::OnFileExport() {
    const std::optional<ExportRange> marked = MarkedRange(m_doc.Words());
    const std::optional<IExportPrompts::Choice> choice = m_exportPrompts.AskExport(marked.has_value());
    if (!choice) {
        return;
    }
    const std::string title = m_doc.GetTitle();
    const QString base = title.empty() ? QCoreApplication::translate("CExportCommands", "無題")
                                       : QFileInfo(DisplayFileName(FileNameText(title))).completeBaseName();
    const QString path = m_exportPrompts.AskExportFileName(choice->format, base + Extension(choice->format));
    if (path.isEmpty()) {
        return;
    }
    const ExportPlan plan(choice->format, m_viewSetting, m_monitorSetting);
    ExportOptions options = plan.Options();
    options.range = choice->marksOnly && marked ? *marked : WholeCapture(m_doc.Words());
    const QString absolute = AbsoluteFileName(path);
    FileResult result;
    {
        const FileProgress progress =
            m_prompts.MakeProgress(QCoreApplication::translate("CExportCommands", "%1 を書き出しています...")
                                       .arg(DisplayFileName(QFileInfo(path).fileName())));
        result = ExportCapture(FileNameOf(absolute), m_doc.Words(), options, progress);
    }
    if (!result.ok && result.error != ECANCELED) {
        m_prompts.ShowMessage(
            nullptr,
            QCoreApplication::translate("CExportCommands", "%1 に書き出せませんでした。\n%2")
                .arg(DisplayFileName(absolute), FileErrorText(result)),
            QStringLiteral("Vantrel"), IUserPrompts::Icon::Error);
    }
}
