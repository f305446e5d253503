#pragma once

#include "capture/CaptureExport.h"
#include "decode/FrameFilter.h"
#include "decode/FramingOptions.h"

#include <QString>
#include <functional>
#include <optional>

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
    // Where the framing rule of the exports written frame by frame comes from (the frames pane's
    // choice); without one, or when it gives none, the frames CSV cuts at gaps.
    void SetFraming(std::function<std::optional<FramingOptions>()> framing) {
        m_framing = std::move(framing);
    }

    // The frames pane's filter, none while it shows every frame: the dialog offers to honour it.
    void SetFilter(std::function<std::optional<FrameFilter>()> filter) { m_filter = std::move(filter); }

    // The extension of the files of `format`, with its dot.
    [[nodiscard]] static QString Extension(ExportFormat format);

private:
    const CVantrelDoc& m_doc;
    const CViewSetting& m_viewSetting;
    const CMonitorSetting& m_monitorSetting;
    IUserPrompts& m_prompts;
    IExportPrompts& m_exportPrompts;
    std::function<std::optional<FramingOptions>()> m_framing;
    std::function<std::optional<FrameFilter>()> m_filter;
    std::function<void(const QString&)> m_notice;
};
