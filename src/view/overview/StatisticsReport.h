#pragma once

#include "decode/TransactionStats.h"
#include "decode/overview/CaptureStatistics.h"

#include <QJsonObject>
#include <QString>
#include <vector>

// One figure of the statistics: its key (JSON and CSV), its label for people and its value as written.
struct StatisticsRow {
    QString key;
    QString label;
    QString value;
};

// The figures in the order the window, the text and the CSV show them: words, bytes, idle-time words,
// P, F and breaks (among the F) per direction, control-line changes per line, marks, start and duration
// (seconds, six decimals), the busiest second per direction, then the idle-time histogram's buckets.
[[nodiscard]] std::vector<StatisticsRow> StatisticsRows(const CaptureStatistics& stats);
// The figures of the frames of a protocol, shown after those: frames, frames with an error, requests,
// responses, exceptions, timeouts, CRC errors, then the response time's minimum, median, 99th percentile
// and maximum (milliseconds, three decimals; empty without a response).
[[nodiscard]] std::vector<StatisticsRow> FrameStatisticsRows(const TransactionStats& frames);
// "label: value" lines; with `frames`, its figures follow.
[[nodiscard]] QString StatisticsText(const CaptureStatistics& stats,
                                     const TransactionStats* frames = nullptr);
// "key,label,value" lines (RFC 4180) under a heading line; with `frames`, its figures follow.
[[nodiscard]] QString StatisticsCsv(const CaptureStatistics& stats, const TransactionStats* frames = nullptr);
// The same figures as numbers, with the bytes of every second that carries any; with `frames`, its
// figures in an object "frames" (response times in microseconds, null without a response).
[[nodiscard]] QJsonObject StatisticsJson(const CaptureStatistics& stats,
                                         const TransactionStats* frames = nullptr);
// Microseconds as seconds with six decimals, a decimal point in every locale.
[[nodiscard]] QString SecondsText(std::uint64_t microseconds);
