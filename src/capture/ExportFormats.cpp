#include "capture/ExportFormats.h"

#include "capture/CsvExport.h"
#include "capture/IFrameExport.h"
#include "capture/PcapExport.h"
#include "capture/TextExport.h"

#include <algorithm>
#include <array>

// lupdate collects the texts by this marker, which Qt itself defines the same way.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace {

bool WriteFrames(CAtomicFile& out, const WordStore& words, const ExportOptions& options,
                 const ExportTick& tick) {
    return options.frames->Write(out, words, options, tick);
}

constexpr std::array kFormats = {
    ExportFormatInfo{ExportFormat::Csv, "csv", "csv",
                     QT_TRANSLATE_NOOP("ExportFormat", "CSV - 1 ワード 1 行 (表計算ソフト向け)(&C)"),
                     QT_TRANSLATE_NOOP("ExportFormat", "CSV ファイル (*.csv)"), WriteCsv},
    ExportFormatInfo{ExportFormat::Text, "text", "txt",
                     QT_TRANSLATE_NOOP("ExportFormat", "テキスト - 画面と同じ表(&T)"),
                     QT_TRANSLATE_NOOP("ExportFormat", "テキスト ファイル (*.txt)"), WriteText},
    ExportFormatInfo{ExportFormat::Pcap, "pcap", "pcap",
                     QT_TRANSLATE_NOOP("ExportFormat", "pcap - Wireshark、tshark 向け(&P)"),
                     QT_TRANSLATE_NOOP("ExportFormat", "pcap ファイル (*.pcap)"), WritePcap,
                     ExportFraming::Optional},
    ExportFormatInfo{
        ExportFormat::Frames, "frames", "csv",
        QT_TRANSLATE_NOOP(
            "ExportFormat",
            "フレーム CSV - フレーム一覧の区切り方 (なしのときは 10 ms 以上の間隔) で 1 フレーム 1 行(&F)"),
        QT_TRANSLATE_NOOP("ExportFormat", "CSV ファイル (*.csv)"), WriteFrames, ExportFraming::Required},
};

} // namespace

std::span<const ExportFormatInfo> ExportFormats() {
    return kFormats;
}

const ExportFormatInfo& ExportFormatOf(ExportFormat id) {
    // Every id has its row; the table's order need not be the ids' order.
    return *std::find_if(kFormats.begin(), kFormats.end(),
                         [id](const ExportFormatInfo& format) { return format.id == id; });
}

const ExportFormatInfo* FindExportFormat(std::string_view name) {
    const auto* found = std::find_if(kFormats.begin(), kFormats.end(),
                                     [name](const ExportFormatInfo& format) { return format.name == name; });
    return found == kFormats.end() ? nullptr : found;
}
