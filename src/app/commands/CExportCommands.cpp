/*
 * Carries one export from the questions to the report: it looks up marks and filter, asks for
 * format and range, then for a file name, writes the file and tells how it went. Leaving either
 * question ends it before anything is written. The document and settings are held by reference and
 * read anew at each export, so they must outlive this object.
 */
#include "app/commands/CExportCommands.h"

#include "app/commands/CCommandTable.h"
#include "app/commands/IExportPrompts.h"
#include "capture/CVantrelDoc.h"
#include "capture/ExportFormats.h"
#include "command/CommandIds.h"
#include "view/ExportSettings.h"
#include "view/FileErrorText.h"
#include "view/FileName.h"
#include "view/IUserPrompts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <cerrno>

CExportCommands::CExportCommands(const CVantrelDoc& doc, const CViewSetting& viewSetting,
                                 const CMonitorSetting& monitorSetting, IUserPrompts& prompts,
                                 IExportPrompts& exportPrompts, std::function<void(const QString&)> notice)
    : m_doc(doc), m_viewSetting(viewSetting), m_monitorSetting(monitorSetting), m_prompts(prompts),
      m_exportPrompts(exportPrompts), m_notice(std::move(notice)) {}

QString CExportCommands::Extension(ExportFormat format) {
    const std::string_view extension = ExportFormatOf(format).extension;
    // The view need not end in a null character, so its length is passed along; "csv" gives
    // ".csv".
    return QLatin1Char('.') + QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size()));
}

void CExportCommands::Bind(CCommandTable& table) {
    // The handler holds `this`, so this object must live as long as the table can run the command.
    table.Bind(ID_FILE_EXPORT, [this] { OnFileExport(); });
}

void CExportCommands::OnFileExport() {
    const std::optional<ExportRange> marked = MarkedRange(m_doc.Words());
    // Taken once, before the dialog: the filter whose presence was offered is the very one applied
    // below.
    const std::optional<FrameFilter> filter = m_filter ? m_filter() : std::nullopt;
    const std::optional<IExportPrompts::Choice> choice =
        m_exportPrompts.AskExport(marked.has_value(), filter.has_value());
    if (!choice) {
        return;
    }
    const std::string title = m_doc.GetTitle();
    // Drops the folder and the last suffix alone: "run.2.dat" exported as CSV is proposed as
    // "run.2.csv".
    const QString base = title.empty() ? QCoreApplication::translate("CExportCommands", "無題")
                                       : QFileInfo(DisplayFileName(FileNameText(title))).completeBaseName();
    const QString path = m_exportPrompts.AskExportFileName(choice->format, base + Extension(choice->format));
    if (path.isEmpty()) {
        return;
    }
    const ExportPlan plan(choice->format, m_viewSetting, m_monitorSetting,
                          m_framing ? m_framing() : std::nullopt, choice->filtered ? filter : std::nullopt);
    ExportOptions options = plan.Options();
    // Testing `marked` as well keeps an empty range from being read; without marks the whole
    // capture is written.
    options.range = choice->marksOnly && marked ? *marked : WholeCapture(m_doc.Words());
    const QString absolute = AbsoluteFileName(path);
    const QString name = DisplayFileName(QFileInfo(path).fileName());
    FileResult result;
    {
        // The progress ends with this block, before any notice or message box appears.
        const FileProgress progress = m_prompts.MakeProgress(
            QCoreApplication::translate("CExportCommands", "%1 を書き出しています...").arg(name));
        result = ExportCapture(FileNameOf(absolute), m_doc.Words(), options, progress);
    }
    if (result.ok) {
        m_notice(QCoreApplication::translate("CExportCommands", "%1 を書き出しました (%2)。")
                     .arg(name, QLocale().formattedDataSize(QFileInfo(absolute).size())));
    } else if (result.error == ECANCELED) {
        // Cancelling also arrives as a failed result, so it is told apart by its error code before
        // the message for real failures.
        m_notice(QCoreApplication::translate("CExportCommands", "%1 の書き出しを取り消しました。").arg(name));
    } else {
        m_prompts.ShowMessage(
            nullptr,
            QCoreApplication::translate("CExportCommands", "%1 に書き出せませんでした。\n%2")
                .arg(DisplayFileName(absolute), FileErrorText(result)),
            QStringLiteral("Vantrel"), IUserPrompts::Icon::Error);
    }
}
