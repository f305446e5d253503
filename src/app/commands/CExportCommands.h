#pragma once

#include "capture/CaptureExport.h"

#include <QString>
#include <functional>

class CCommandTable;
class CMonitorSetting;
class CVantrelDoc;
class CViewSetting;
class IExportPrompts;
class IUserPrompts;

// "エクスポート..." in the File menu: the capture (or the marked part of it) in one of the export formats,
// with the display settings and line settings in force, written atomically with progress and cancel. What
// came of it (the file and its size, or that it was cancelled) goes to `notice`, a failure to a message.
class CExportCommands {
public:
    CExportCommands(const CVantrelDoc& doc, const CViewSetting& viewSetting,
                    const CMonitorSetting& monitorSetting, IUserPrompts& prompts,
                    IExportPrompts& exportPrompts, std::function<void(const QString&)> notice);
    CExportCommands(const CExportCommands&) = delete;
    CExportCommands& operator=(const CExportCommands&) = delete;

    // Binds "エクスポート..." to OnFileExport.
    void Bind(CCommandTable& table);

    void OnFileExport();

    // The extension of the files of `format`, with its dot.
    [[nodiscard]] static QString Extension(ExportFormat format);

private:
    const CVantrelDoc& m_doc;
    const CViewSetting& m_viewSetting;
    const CMonitorSetting& m_monitorSetting;
    IUserPrompts& m_prompts;
    IExportPrompts& m_exportPrompts;
    std::function<void(const QString&)> m_notice;
};
