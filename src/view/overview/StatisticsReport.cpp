/*
 * Turns finished statistics into rows, text, CSV and JSON. StatisticsRows and FrameStatisticsRows
 * pair a fixed key with a translated label and a formatted value; AllRows joins them, and both the
 * text and the CSV are written from that one list, so they agree in content and order. The JSON is
 * built separately from the raw numbers, with its own keys and with times in microseconds. Frame
 * figures are optional throughout: a null pointer leaves them out.
 */
#include "view/overview/StatisticsReport.h"

#include "capture/ControlLines.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QtGlobal>
#include <iterator>

namespace {

// Indexed like the per-direction arrays of the statistics: 0 is RXD and 1 is TXD. The keys end up
// in the CSV and the JSON, so they are not translated.
const char* const kDirectionKeys[2] = {"rxd", "txd"};
const char* const kDirectionLabels[2] = {"RXD", "TXD"};

QString Tr(const char* text) {
    return QCoreApplication::translate("StatisticsReport", text);
}

// Plain digits without the locale's group separators, so that a program can read the value back
// from the CSV.
QString Number(std::uint64_t n) {
    return QString::number(n);
}

// Quotes a field only when a comma, a quote or a line feed would break the row, and doubles the
// quotes inside: a"b becomes "a""b".
QString CsvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n')) {
        return text;
    }
    return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

QString BucketText(std::size_t k) {
    const std::uint32_t from = CaptureStatistics::IdleBucketFloor(k);
    // The first two buckets are named by a single number; the others show both ends, the upper one
    // being the next floor less one, so floors of 4 and 8 would give 4-7.
    if (k <= 1) {
        return QStringLiteral("%1 ms").arg(from);
    }
    const std::uint32_t to = CaptureStatistics::IdleBucketFloor(k + 1) - 1;
    return QStringLiteral("%1-%2 ms").arg(from).arg(to);
}

// The frames' rows follow those of the capture, so the leading rows are the same with or without a
// protocol.
std::vector<StatisticsRow> AllRows(const CaptureStatistics& stats, const TransactionStats* frames) {
    std::vector<StatisticsRow> rows = StatisticsRows(stats);
    if (frames != nullptr) {
        std::vector<StatisticsRow> more = FrameStatisticsRows(*frames);
        rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return rows;
}

} // namespace

// Whole-number arithmetic keeps each microsecond exact, where a double could round. The remainder
// is padded to six digits: 12000345 gives 12 and 345, written as 12.000345; without the padding it
// would read 12.345.
QString SecondsText(std::uint64_t microseconds) {
    return QStringLiteral("%1.%2")
        .arg(microseconds / 1000000)
        .arg(microseconds % 1000000, 6, 10, QLatin1Char('0'));
}

// The set of rows doesn't depend on the counts: zeros are written too, so the files of two
// captures can be compared row by row.
std::vector<StatisticsRow> StatisticsRows(const CaptureStatistics& s) {
    const OverviewCounts& c = s.counts;
    std::vector<StatisticsRow> rows;
    const auto add = [&](const QString& key, const QString& label, const QString& value) {
        rows.push_back({key, label, value});
    };
    add(QStringLiteral("words"), Tr(QT_TRANSLATE_NOOP("StatisticsReport", "ワード数")), Number(c.words));
    for (std::size_t d = 0; d < 2; ++d) {
        const QString dir = QString::fromLatin1(kDirectionKeys[d]);
        const QString label = QString::fromLatin1(kDirectionLabels[d]);
        add(QStringLiteral("bytes_") + dir,
            Tr(QT_TRANSLATE_NOOP("StatisticsReport", "%1 のバイト数")).arg(label), Number(c.bytes[d]));
    }
    add(QStringLiteral("idle_words"), Tr(QT_TRANSLATE_NOOP("StatisticsReport", "アイドル時間のワード数")),
        Number(c.idleWords));
    for (std::size_t d = 0; d < 2; ++d) {
        const QString dir = QString::fromLatin1(kDirectionKeys[d]);
        const QString label = QString::fromLatin1(kDirectionLabels[d]);
        add(QStringLiteral("parity_") + dir,
            Tr(QT_TRANSLATE_NOOP("StatisticsReport", "%1 の P (パリティエラー)")).arg(label),
            Number(c.parity[d]));
        add(QStringLiteral("framing_") + dir,
            Tr(QT_TRANSLATE_NOOP("StatisticsReport", "%1 の F (フレーミングエラー)")).arg(label),
            Number(c.framing[d]));
        add(QStringLiteral("breaks_") + dir,
            Tr(QT_TRANSLATE_NOOP("StatisticsReport", "%1 のブレーク (F の 00)")).arg(label),
            Number(c.breaks[d]));
    }
    for (std::size_t l = 0; l < kControlLines.size(); ++l) {
        const QString name = QString::fromLatin1(kControlLines[l].label);
        // The key comes from the line's own label in lower case, not from the translated text, and
        // so stays the same in every language.
        add(QStringLiteral("changes_") + name.toLower(),
            Tr(QT_TRANSLATE_NOOP("StatisticsReport", "%1 の変化")).arg(name), Number(c.lineChanges[l]));
    }
    add(QStringLiteral("marks"), Tr(QT_TRANSLATE_NOOP("StatisticsReport", "マーク")), Number(c.marks));
    add(QStringLiteral("start_s"), Tr(QT_TRANSLATE_NOOP("StatisticsReport", "開始 (秒、推定)")),
        SecondsText(s.startMicroseconds));
    add(QStringLiteral("duration_s"), Tr(QT_TRANSLATE_NOOP("StatisticsReport", "長さ (秒、推定)")),
        SecondsText(s.DurationMicroseconds()));
    for (std::size_t d = 0; d < 2; ++d) {
        const QString dir = QString::fromLatin1(kDirectionKeys[d]);
        const QString label = QString::fromLatin1(kDirectionLabels[d]);
        // Left empty when the direction has no bytes, because a 0 would read as the capture's
        // second 0 being the busiest. The row of bytes below still says 0.
        add(QStringLiteral("busiest_second_") + dir,
            Tr(QT_TRANSLATE_NOOP("StatisticsReport", "%1 が最も多い秒")).arg(label),
            s.busiest[d].bytes == 0 ? QString() : Number(s.busiest[d].second));
        add(QStringLiteral("busiest_bytes_") + dir,
            Tr(QT_TRANSLATE_NOOP("StatisticsReport", "その秒の %1 のバイト数")).arg(label),
            Number(s.busiest[d].bytes));
    }
    for (std::size_t k = 0; k < CaptureStatistics::kIdleBuckets; ++k) {
        // The key carries the bucket's floor, not its index, so changing the bucket limits also
        // changes the keys in saved files.
        add(QStringLiteral("idle_%1ms").arg(CaptureStatistics::IdleBucketFloor(k)),
            Tr(QT_TRANSLATE_NOOP("StatisticsReport", "アイドル時間 %1")).arg(BucketText(k)),
            Number(s.idleHistogram[k]));
    }
    return rows;
}

// Frames and errors are counted over all frames, while the other counts and the response times
// come from the row of totals.
std::vector<StatisticsRow> FrameStatisticsRows(const TransactionStats& frames) {
    const TransactionRow& t = frames.total;
    const ResponseTimeFigures times = Figures(t.times);
    // Figures are in microseconds and shown in milliseconds with three decimals: 2500 becomes
    // 2.500. Without a value the field stays empty, so that it can't be taken for a response time
    // of zero.
    const auto milliseconds = [](const std::optional<double>& microseconds) {
        return microseconds ? QString::number(*microseconds / 1000.0, 'f', 3) : QString();
    };
    return {
        {QStringLiteral("frames"), Tr(QT_TRANSLATE_NOOP("StatisticsReport", "フレーム数")),
         Number(frames.frames)},
        {QStringLiteral("frame_errors"), Tr(QT_TRANSLATE_NOOP("StatisticsReport", "エラーのあるフレーム")),
         Number(frames.errors)},
        {QStringLiteral("requests"), Tr(QT_TRANSLATE_NOOP("StatisticsReport", "要求")), Number(t.requests)},
        {QStringLiteral("responses"), Tr(QT_TRANSLATE_NOOP("StatisticsReport", "応答 (例外を含む)")),
         Number(t.responses)},
        {QStringLiteral("exceptions"), Tr(QT_TRANSLATE_NOOP("StatisticsReport", "例外応答")),
         Number(t.exceptions)},
        {QStringLiteral("timeouts"), Tr(QT_TRANSLATE_NOOP("StatisticsReport", "タイムアウト")),
         Number(t.timeouts)},
        {QStringLiteral("crc_errors"), Tr(QT_TRANSLATE_NOOP("StatisticsReport", "CRC エラー")),
         Number(t.crcErrors)},
        {QStringLiteral("response_min_ms"), Tr(QT_TRANSLATE_NOOP("StatisticsReport", "応答時間の最小 (ms)")),
         milliseconds(times.min)},
        {QStringLiteral("response_median_ms"),
         Tr(QT_TRANSLATE_NOOP("StatisticsReport", "応答時間の中央値 (ms)")), milliseconds(times.median)},
        {QStringLiteral("response_p99_ms"), Tr(QT_TRANSLATE_NOOP("StatisticsReport", "応答時間の 99% (ms)")),
         milliseconds(times.p99)},
        {QStringLiteral("response_max_ms"), Tr(QT_TRANSLATE_NOOP("StatisticsReport", "応答時間の最大 (ms)")),
         milliseconds(times.max)},
    };
}

// Meant for reading, so labels and values go in as they are, without the quoting that the CSV
// needs.
QString StatisticsText(const CaptureStatistics& stats, const TransactionStats* frames) {
    QString text;
    for (const StatisticsRow& row : AllRows(stats, frames)) {
        text += row.label + QStringLiteral(": ") + row.value + u'\n';
    }
    return text;
}

QString StatisticsCsv(const CaptureStatistics& stats, const TransactionStats* frames) {
    QString text = QStringLiteral("key,label,value\r\n");
    for (const StatisticsRow& row : AllRows(stats, frames)) {
        // The key is written without quoting; a key added to the rows must therefore hold no
        // comma, quote or line break.
        text += row.key + u',' + CsvField(row.label) + u',' + CsvField(row.value) + QStringLiteral("\r\n");
    }
    return text;
}

// Holds no translated text and no formatted numbers, so the result doesn't depend on the language.
// It also carries what the rows leave out: the range of words and the bytes of each second.
QJsonObject StatisticsJson(const CaptureStatistics& s, const TransactionStats* frames) {
    const OverviewCounts& c = s.counts;
    // JSON numbers are stored as doubles here, which are exact for whole numbers up to 2^53.
    const auto number = [](std::uint64_t n) { return QJsonValue(static_cast<double>(n)); };
    const auto perDirection = [&](const std::array<std::uint64_t, 2>& v) {
        return QJsonObject{{QStringLiteral("rxd"), number(v[0])}, {QStringLiteral("txd"), number(v[1])}};
    };
    QJsonObject lines;
    for (std::size_t l = 0; l < kControlLines.size(); ++l) {
        // The label is used unchanged as the key, whereas the CSV key has it in lower case.
        lines.insert(QString::fromLatin1(kControlLines[l].label), number(c.lineChanges[l]));
    }
    QJsonObject busiest;
    for (std::size_t d = 0; d < 2; ++d) {
        // Null stands for a direction without bytes, matching the empty field in the rows; a
        // reader must expect either null or an object.
        busiest.insert(QString::fromLatin1(kDirectionKeys[d]),
                       s.busiest[d].bytes == 0
                           ? QJsonValue()
                           : QJsonValue(QJsonObject{{QStringLiteral("second"), number(s.busiest[d].second)},
                                                    {QStringLiteral("bytes"), number(s.busiest[d].bytes)}}));
    }
    QJsonArray idle;
    // Both limits are inclusive. The first bucket ends at 0 explicitly; each later one ends one
    // below the next floor, so the last again asks for the floor one past the end.
    for (std::size_t k = 0; k < CaptureStatistics::kIdleBuckets; ++k) {
        idle.append(QJsonObject{
            {QStringLiteral("from_ms"), number(CaptureStatistics::IdleBucketFloor(k))},
            {QStringLiteral("to_ms"), number(k == 0 ? 0 : CaptureStatistics::IdleBucketFloor(k + 1) - 1)},
            {QStringLiteral("count"), number(s.idleHistogram[k])}});
    }
    QJsonArray seconds;
    for (const CaptureStatistics::Second& second : s.perSecond) {
        // One array of three numbers per entry, in the order second, RXD, TXD, which is shorter
        // than repeating the names. Each entry carries its own second, so a reader should go by
        // that number and not by the position.
        seconds.append(QJsonArray{number(second.second), number(second.bytes[0]), number(second.bytes[1])});
    }
    QJsonObject json{
        {QStringLiteral("first_word"), number(s.first)},
        {QStringLiteral("last_word"), number(s.last)},
        {QStringLiteral("words"), number(c.words)},
        {QStringLiteral("bytes"), perDirection(c.bytes)},
        {QStringLiteral("idle_words"), number(c.idleWords)},
        {QStringLiteral("parity_errors"), perDirection(c.parity)},
        {QStringLiteral("framing_errors"), perDirection(c.framing)},
        {QStringLiteral("breaks"), perDirection(c.breaks)},
        {QStringLiteral("line_changes"), lines},
        {QStringLiteral("marks"), number(c.marks)},
        {QStringLiteral("start_us"), number(s.startMicroseconds)},
        {QStringLiteral("duration_us"), number(s.DurationMicroseconds())},
        {QStringLiteral("busiest_second"), busiest},
        {QStringLiteral("idle_histogram"), idle},
        {QStringLiteral("bytes_per_second"), seconds},
    };
    // Without frame statistics the key is missing altogether, which differs from an object whose
    // counts are zero.
    if (frames != nullptr) {
        const TransactionRow& t = frames->total;
        const ResponseTimeFigures times = Figures(t.times);
        // Kept in microseconds and not rounded, unlike the milliseconds of the rows; a figure
        // without a value becomes null.
        const auto microseconds = [](const std::optional<double>& v) {
            return v ? QJsonValue(*v) : QJsonValue();
        };
        json.insert(QStringLiteral("frames"),
                    QJsonObject{
                        {QStringLiteral("frames"), number(frames->frames)},
                        {QStringLiteral("errors"), number(frames->errors)},
                        {QStringLiteral("requests"), number(t.requests)},
                        {QStringLiteral("responses"), number(t.responses)},
                        {QStringLiteral("exceptions"), number(t.exceptions)},
                        {QStringLiteral("timeouts"), number(t.timeouts)},
                        {QStringLiteral("crc_errors"), number(t.crcErrors)},
                        {QStringLiteral("response_min_us"), microseconds(times.min)},
                        {QStringLiteral("response_median_us"), microseconds(times.median)},
                        {QStringLiteral("response_p99_us"), microseconds(times.p99)},
                        {QStringLiteral("response_max_us"), microseconds(times.max)},
                    });
    }
    return json;
}
