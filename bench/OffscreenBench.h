#pragma once

#include "view/ViewFont.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

// Runs the registered benchmarks in a windowless application with the program's font substitutions.
inline void RunOffscreenBenchmarks(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

// Prints `what`: measured / baseline against the target, when both were measured.
inline void PrintRatio(const char* what, double measured, double baseline, double target) {
    if (measured > 0.0 && baseline > 0.0) {
        const double ratio = measured / baseline;
        std::printf("%s: %.3f ms / %.3f ms = %.2f (target <= %.1f) %s\n", what, measured, baseline, ratio,
                    target, ratio <= target ? "OK" : "OVER");
    }
}
