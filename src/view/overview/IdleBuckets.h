#pragma once

#include "decode/overview/CaptureStatistics.h"
#include "view/charts/CHistogramChart.h"

#include <vector>

// The idle-time histogram of `stats` as chart buckets: labelled by the least idle time each holds
// (ms, s, min, h), with the whole range and the count in the tooltip.
[[nodiscard]] std::vector<HistogramBucket> IdleBuckets(const CaptureStatistics& stats);
