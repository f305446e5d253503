/*
 * Turns the idle-time counts into chart buckets, one for each histogram entry and in the same
 * order, empty ones included, so that the columns keep their places from one count to the next.
 */
#include "view/overview/IdleBuckets.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

// Free functions have no tr(), so the context is named here and must match the one in each
// QT_TRANSLATE_NOOP.
QString Tr(const char* text) {
    return QCoreApplication::translate("IdleBuckets", text);
}

// A short label of `ms` milliseconds in the largest unit it holds at least once.
QString ShortTime(std::uint64_t ms) {
    const QLocale locale;
    if (ms < 1000) {
        return Tr(QT_TRANSLATE_NOOP("IdleBuckets", "%1 ms")).arg(ms);
    }
    if (ms < 60000) {
        // Two significant digits: 1500 ms becomes 1.5.
        return Tr(QT_TRANSLATE_NOOP("IdleBuckets", "%1 秒"))
            .arg(locale.toString(static_cast<double>(ms) / 1000.0, 'g', 2));
    }
    if (ms < 3600000) {
        return Tr(QT_TRANSLATE_NOOP("IdleBuckets", "%1 分"))
            .arg(locale.toString(static_cast<double>(ms) / 60000.0, 'g', 2));
    }
    return Tr(QT_TRANSLATE_NOOP("IdleBuckets", "%1 時間"))
        .arg(locale.toString(static_cast<double>(ms) / 3600000.0, 'g', 2));
}

} // namespace

std::vector<HistogramBucket> IdleBuckets(const CaptureStatistics& stats) {
    const QLocale locale;
    std::vector<HistogramBucket> buckets;
    for (std::size_t k = 0; k < CaptureStatistics::kIdleBuckets; ++k) {
        const std::uint64_t count = stats.idleHistogram[k];
        const QString times = locale.toString(static_cast<qulonglong>(count));
        // The upper end shown is inclusive: floors of 4 and 8 would read 4 to 7. The last bucket
        // asks for the floor one past the end.
        const std::uint32_t floor = CaptureStatistics::IdleBucketFloor(k);
        const QString tooltip =
            k == 0 ? Tr(QT_TRANSLATE_NOOP("IdleBuckets", "0 ms: %1 回")).arg(times)
                   : Tr(QT_TRANSLATE_NOOP("IdleBuckets", "%1 ms から %2 ms まで: %3 回"))
                         .arg(locale.toString(floor),
                              locale.toString(CaptureStatistics::IdleBucketFloor(k + 1) - 1), times);
        buckets.push_back({ShortTime(floor), count, tooltip});
    }
    return buckets;
}
