#pragma once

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
// "label: value" lines.
[[nodiscard]] QString StatisticsText(const CaptureStatistics& stats);
// "key,label,value" lines (RFC 4180) under a heading line.
[[nodiscard]] QString StatisticsCsv(const CaptureStatistics& stats);
// The same figures as numbers, with the bytes of every second that carries any.
[[nodiscard]] QJsonObject StatisticsJson(const CaptureStatistics& stats);
// Microseconds as seconds with six decimals, a decimal point in every locale.
[[nodiscard]] QString SecondsText(std::uint64_t microseconds);
