/*
 * Expands to a whole main(). The platform variable is set before the QApplication exists, because
 * the platform is chosen when the application is constructed. The application object then stays
 * alive on the stack while every benchmark runs.
 */
#pragma once
// main() of the benchmark programs that need widgets: a QApplication on the
// offscreen platform (unless another is asked for), then Google Benchmark.
#include <QApplication>
#include <benchmark/benchmark.h>

// The QApplication gets its own argv holding only `program`, copied into a writable array, so Qt
// parses none of the benchmark flags. The real argc and argv go whole to benchmark::Initialize,
// and an unrecognized flag ends the program with 1 before any benchmark runs.
#define TESSALY_QT_BENCHMARK_MAIN(program)                                                       \
  int main(int argc, char** argv) {                                                              \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
    int qargc = 1;                                                                               \
    char name[] = program;                                                                       \
    char* qargv[] = {name, nullptr};                                                             \
    QApplication app(qargc, qargv);                                                              \
    benchmark::Initialize(&argc, argv);                                                          \
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;                            \
    benchmark::RunSpecifiedBenchmarks();                                                         \
    benchmark::Shutdown();                                                                       \
    return 0;                                                                                    \
  }
