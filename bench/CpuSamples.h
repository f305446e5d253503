#pragma once

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <vector>

// Thread CPU time in milliseconds: the machine is shared, and wall time would measure the neighbours.
inline double CpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The median of the samples, 0 when there are none.
inline double Median(std::vector<double> v) {
    if (v.empty()) {
        return 0.0;
    }
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}
