/*
 * Turns the response-time histogram into labelled chart buckets and sets the chart's texts to
 * match. Bucket floors are divided by 1000 to give the milliseconds shown in labels and tool tips.
 */
#include "view/charts/ResponseTimeBuckets.h"

#include <QCoreApplication>

namespace {

QString BucketMilliseconds(std::size_t k) {
    return QString::number(static_cast<double>(ResponseTimes::BucketFloor(k)) / 1000.0);
}

// Looks texts up in the context CTransactionsTab. Because `text` is a variable here, callers wrap
// their literals in QT_TRANSLATE_NOOP with the same context, so that the translation tools find
// them.
QString Tr(const char* text) {
    return QCoreApplication::translate("CTransactionsTab", text);
}

} // namespace

std::vector<HistogramBucket> ResponseTimeBuckets(const ResponseTimes* times) {
    std::vector<HistogramBucket> buckets;
    for (std::size_t k = 0; k < ResponseTimes::kBuckets; ++k) {
        HistogramBucket b;
        b.label = BucketMilliseconds(k);
        // Without times the buckets are still made, with counts of 0, so the chart keeps its
        // labels.
        b.count = times != nullptr ? times->histogram[k] : 0;
        b.tooltip =
            k + 1 < ResponseTimes::kBuckets
                ? Tr(QT_TRANSLATE_NOOP("CTransactionsTab", "%1 – %2 ms: %3"))
                      .arg(b.label, BucketMilliseconds(k + 1))
                      .arg(b.count)
                : Tr(QT_TRANSLATE_NOOP("CTransactionsTab", "%1 ms 以上: %2")).arg(b.label).arg(b.count);
        buckets.push_back(b);
    }
    return buckets;
}

void ShowResponseTimeAxes(CHistogramChart& chart) {
    chart.SetAxisTitles(Tr(QT_TRANSLATE_NOOP("CTransactionsTab", "応答時間 (ms, 各区間の下限)")),
                        Tr(QT_TRANSLATE_NOOP("CTransactionsTab", "応答数")));
    chart.SetEmptyText(Tr(QT_TRANSLATE_NOOP("CTransactionsTab", "応答時間はまだありません")));
}
