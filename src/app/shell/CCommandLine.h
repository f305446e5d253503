#pragma once

#include "capture/CRingFiles.h"
#include "capture/CaptureExport.h"
#include "decode/FrameFilter.h"
#include "decode/FramingOptions.h"
#include "decode/TriggerRule.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// `--record OUT`: what to record, where, for how long, and with which line settings and triggers.
struct RecordRequest {
    QString out;                          // a file, or "-" for standard output
    bool pcap = false;                    // --format pcap (or OUT ending in .pcap), else vtr
    std::optional<std::uint64_t> seconds; // --duration
    std::optional<std::uint64_t> words;   // --words
    RingLimits ring;
    // --baud, --data, --parity (0 none, 1 odd, 2 even), --stop: over the stored monitor settings.
    std::optional<std::int32_t> baudRate, dataLength, parity, stopBits;
    std::vector<TriggerRule> triggers;
};

// What the command line asks for: `vantrel [FILE]`, --driver, and the batch printing and export requests.
class CCommandLine {
public:
    enum class Action {
        Run,
        Print,
        Export,
        Record,
        Stats,
        InstallDesktopEntry,
        InstallExtcap,
        ListDevices,
        ShowHelp,
        ShowVersion,
        Error
    };

    // Reads the arguments (argv[0] included).
    [[nodiscard]] static CCommandLine Parse(const QStringList& arguments);

    [[nodiscard]] Action GetAction() const { return m_action; }
    // The capture file to open (Run), to print (Print), to export (Export) or to count (Stats); empty when
    // none.
    [[nodiscard]] const QString& File() const { return m_file; }
    // "sim", "ftdi", "tap", "relay", a library path, or empty for the default order (vendor library,
    // then libftdi).
    [[nodiscard]] const QString& Driver() const { return m_driver; }
    // The settings handed to the driver ("key=value" lines): the tap's two ports, the relay's port and
    // link; empty for the other drivers.
    [[nodiscard]] const QString& ProviderSettings() const { return m_providerSettings; }
    // The box to open (--device): a serial number or an index of --list-devices; empty for the first.
    [[nodiscard]] const QString& Device() const { return m_device; }
    // Print to this PDF instead of a printer; empty for the default printer.
    [[nodiscard]] const QString& PdfOutput() const { return m_pdfOutput; }
    // Page range, 1-based and inclusive; none for every page.
    [[nodiscard]] std::optional<std::pair<int, int>> Pages() const { return m_pages; }
    // Export: the format, the file to write and whether only the marked part is written.
    [[nodiscard]] ExportFormat ExportFormatChosen() const { return m_exportFormat; }
    [[nodiscard]] const QString& ExportOutput() const { return m_exportOutput; }
    // Export and statistics: only the first to the last marked word (--range marks).
    [[nodiscard]] bool ExportMarksOnly() const { return m_exportMarksOnly; }
    // Statistics: JSON instead of text (--format json).
    [[nodiscard]] bool StatsJson() const { return m_statsJson; }
    // Export, record and statistics: the framing rule of --protocol, --gap and --terminator (the line's
    // timing left to the caller); for the frames CSV gap framing when none is given; none for exports of
    // words and when none is given otherwise.
    [[nodiscard]] const std::optional<FramingOptions>& Framing() const { return m_framing; }
    // Export: only the frames that pass --filter.
    [[nodiscard]] const std::optional<FrameFilter>& ExportFilter() const { return m_exportFilter; }
    // Record: everything but the driver and the framing.
    [[nodiscard]] const RecordRequest& Record() const { return m_record; }
    // Help text, version line, or the reason of an Error.
    [[nodiscard]] const QString& Text() const { return m_text; }

private:
    // The framing of --protocol, --gap and --terminator (null strings when not given) for an export of
    // `format`; false (with m_text set) when they do not fit it or one is malformed.
    bool TakeFraming(ExportFraming format, const QString& protocol, const QString& gap,
                     const QString& terminator);

    // The filter of --filter for an export with a framing; false (with m_text set) without one or when
    // the text cannot be read.
    bool TakeFilter(const QString& text);

    // The options of --record (null strings when not given: the line settings are --baud, --data,
    // --parity, --stop); false with m_text set when one is malformed.
    bool TakeRecord(const QString& out, const QString& seconds, const QString& words, const QString& ring,
                    const QString& format, const std::array<QString, 4>& line, const QStringList& triggers);
    // Whether every trigger that needs frames has the framing rule it needs.
    bool CheckTriggerFraming();

    Action m_action = Action::Run;
    QString m_file;
    QString m_driver;
    QString m_providerSettings;
    QString m_device;
    QString m_pdfOutput;
    std::optional<std::pair<int, int>> m_pages;
    ExportFormat m_exportFormat = ExportFormat::Csv;
    QString m_exportOutput;
    bool m_exportMarksOnly = false;
    bool m_statsJson = false;
    std::optional<FramingOptions> m_framing;
    std::optional<FrameFilter> m_exportFilter;
    RecordRequest m_record;
    QString m_text;
};
