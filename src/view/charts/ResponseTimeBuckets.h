#pragma once

#include "decode/TransactionStats.h"
#include "view/charts/CHistogramChart.h"

#include <vector>

// The response-time histogram of `times` as chart buckets, each labelled by its least time in ms.
[[nodiscard]] std::vector<HistogramBucket> ResponseTimeBuckets(const ResponseTimes* times);
// Sets up `chart` for those buckets: its axis titles and the text shown without a response time.
void ShowResponseTimeAxes(CHistogramChart& chart);
