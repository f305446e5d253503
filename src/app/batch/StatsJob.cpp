/*
 * Loads a capture into memory, narrows it to the marked part on request, and computes the line
 * statistics and, when a framing rule was given, the frame statistics over the same range. The
 * result goes to stdout as JSON or text in one write at the end, so a failure while loading or
 * finding the range leaves stdout empty. Such failures leave through Fail, whose value becomes the
 * job's return value.
 */
#include "app/batch/StatsJob.h"

#include "app/shell/CAppSettings.h"
#include "app/shell/CCommandLine.h"
#include "capture/CaptureExport.h"
#include "capture/CaptureFile.h"
#include "decode/CFrameDecoder.h"
#include "decode/TransactionStats.h"
#include "view/FileErrorText.h"
#include "view/FileName.h"
#include "view/overview/StatisticsReport.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <cstdio>
#include <optional>

namespace {

int Fail(const QString& reason) {
    std::fputs(qPrintable(QStringLiteral("vantrel: ") + reason + u'\n'), stderr);
    return 1;
}

} // namespace

int RunStatsJob(const CCommandLine& commandLine, const CAppSettings& settings) {
    WordStore words;
    const FileResult read = LoadCaptureFile(FileNameOf(commandLine.File()), words);
    if (!read.ok) {
        return Fail(QCoreApplication::translate("ExportJob", "%1 を開けませんでした: %2")
                        .arg(DisplayFileName(commandLine.File()), FileErrorText(read)));
    }
    ExportRange range = WholeCapture(words);
    if (commandLine.ExportMarksOnly()) {
        const std::optional<ExportRange> marked = MarkedRange(words);
        // A capture without marks is an error here and does not fall back to the whole capture.
        if (!marked) {
            return Fail(QCoreApplication::translate("ExportJob", "%1 にはマークがありません (--range marks)")
                            .arg(DisplayFileName(commandLine.File())));
        }
        range = *marked;
    }
    const LineTiming timing = LineTiming::FromSetting(settings.m_monitorSetting);
    const CaptureStatistics stats = ComputeStatistics(words, range.begin, range.end, timing);
    std::optional<TransactionStats> frames;
    if (std::optional<FramingOptions> framing = commandLine.Framing()) {
        // Set before the decoder is built from these options, so that the frames are cut with the
        // same line timing as the statistics above use.
        framing->timing = timing;
        CFrameDecoder decoder(*framing);
        frames = ComputeTransactionStats(decoder, words, range.begin, range.end);
    }
    // Null tells both report writers that there are no frame statistics; otherwise it points into
    // the local `frames`.
    const TransactionStats* framesShown = frames ? &*frames : nullptr;
    const QByteArray out =
        commandLine.StatsJson()
            ? QJsonDocument(StatisticsJson(stats, framesShown)).toJson(QJsonDocument::Indented)
            : StatisticsText(stats, framesShown).toUtf8();
    // fwrite may do no more than fill the stream's buffer, so the flush is part of the check: a
    // full disk can show up there first.
    if (std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout) !=
            static_cast<std::size_t>(out.size()) ||
        std::fflush(stdout) != 0) {
        return Fail(QCoreApplication::translate("StatsJob", "統計を書き出せませんでした"));
    }
    return 0;
}
