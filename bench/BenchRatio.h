#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Collects the real time of every run and prints, after the table, each measurement's ratio to its
// baseline measured in the same run, against its target.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Ratio {
        std::string name;
        std::string baseline;
        double target;
    };

    explicit RatioReporter(std::vector<Ratio> ratios) : m_ratios(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") {
                continue;
            }
            m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    // Prints the ratios; returns false when a ratio is over its target.
    bool PrintRatios() const {
        bool ok = true;
        std::printf("\n%-40s %-40s %10s %8s\n", "measurement", "baseline", "ratio", "target");
        for (const Ratio& r : m_ratios) {
            const auto a = m_times.find(r.name);
            const auto b = m_times.find(r.baseline);
            if (a == m_times.end() || b == m_times.end() || b->second <= 0) {
                std::printf("%-40s %-40s %10s %8.2f\n", r.name.c_str(), r.baseline.c_str(), "n/a", r.target);
                continue;
            }
            const double ratio = a->second / b->second;
            const bool pass = ratio <= r.target;
            ok = ok && pass;
            std::printf("%-40s %-40s %10.3f %8.2f %s\n", r.name.c_str(), r.baseline.c_str(), ratio, r.target,
                        pass ? "OK" : "OVER");
        }
        return ok;
    }

private:
    std::vector<Ratio> m_ratios;
    std::map<std::string, double> m_times;
};
