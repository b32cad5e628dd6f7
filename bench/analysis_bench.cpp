// analysis_bench.cpp - speed of the command's replay and of calibration, the
// work of the analysis library and the command over whole logs.
//
//   ./build/release/bench/zenqauv-analysis-bench --benchmark_min_time=1
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "analysis/calibration.h"
#include "analysis/field_log.h"
#include "analysis/replay.h"
#include "analysis/tunings.h"
#include "apps/zenqauv/commands.h"
#include "synthetic_log.h"
#include "zenqauv/zenqauv.h"

namespace za = zenqauv::analysis;

namespace {

// The header line of a log, in the reader's own column names and order
// (the rows below are written in that order), with the run column first.
void writeLogHeader(std::FILE *f, bool withRun) {
    std::string line = withRun ? std::string(za::kRunColumnName) + "," : std::string();
    for (int c = 0; c < za::kInputColumns; ++c) {
        line += za::kInputColumnNames[c];
        line += c + 1 < za::kInputColumns ? ',' : '\n';
    }
    std::fputs(line.c_str(), f);
}

// `zenqauv replay` over a log of 20,000 measurements (one run, a new minute
// each row), written to /dev/null: measurements per second of the whole
// tool, CSV reading and writing included.
// `zenqauv replay` of a log to /dev/null, as many times as the benchmark asks.
void replayToNull(benchmark::State &state, const std::string &log, int rows) {
    zenqauv::cli::ReplayArguments options;
    options.log = log;
    options.output = "/dev/null";
    options.progress = false;
    std::ostringstream out, err;
    for (auto _ : state) benchmark::DoNotOptimize(zenqauv::cli::replay(options, out, err));
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_replay_measurements(benchmark::State &state) {
    static const std::string log = [] {
        const std::string path = "/tmp/zenqauv-bench-replay.csv";
        std::FILE *f = std::fopen(path.c_str(), "w");
        writeLogHeader(f, false);
        for (int i = 0; i < 20000; ++i) {
            std::fprintf(f, "%d,%d,%d,2024,%d,%d,%d,%d,%d,25.5,45.0,7.0,2.0,0,0\n", 1500 + i % 900,
                         800000 - i, 5000, 1 + i / 1700 % 12, 1 + i / 60 % 28, i / 60 % 24, i % 60,
                         (i * 7) % 60);
        }
        std::fclose(f);
        return path;
    }();
    replayToNull(state, log, 20000);
}
BENCHMARK(BM_replay_measurements)->Unit(benchmark::kMillisecond);

// `zenqauv replay` streaming a log of 1,000,000 measurements (ten runs) to
// /dev/null; the peak resident memory of the whole process is reported, as
// the log is read as it goes it stays far below the log's size.
void BM_replay_million_rows(benchmark::State &state) {
    static const std::string log = [] {
        const std::string path = "/tmp/zenqauv-bench-replay-1m.csv";
        std::FILE *f = std::fopen(path.c_str(), "w");
        writeLogHeader(f, true);
        for (int i = 0; i < 1000000; ++i) {
            std::fprintf(f, "r%d,%d,%d,5000,2024,%d,%d,%d,%d,%d,25.5,45.0,7.0,2.0,0,0\n", i / 100000,
                         1500 + i % 900, 800000 - i % 5000, 1 + i / 1700 % 12, 1 + i / 60 % 28,
                         i / 60 % 24, i % 60, (i * 7) % 60);
        }
        std::fclose(f);
        return path;
    }();
    replayToNull(state, log, 1000000);
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_replay_million_rows)->Unit(benchmark::kSecond)->Iterations(1);

// `calibrate` fitting the index scale, threshold, slope and maximum over
// 10,000 rows (three runs, night rows included) whose reference the engine
// made with other tunings: every trial replays every run.
void BM_calibrate_10000_rows(benchmark::State &state) {
    std::vector<za::Row> rows = synthetic::rows(10000, synthetic::Shape{6, false, 1, 28, false});
    synthetic::referenceFrom(rows, synthetic::tunings({"uvindex=0.6", "threshold=1.1", "slope=0.9", "max=2.2"}));
    za::CalibrationResult result;
    for (auto _ : state) {
        result = za::calibrate(rows, za::CalibrationOptions{});
        // (An integer: this library's DoNotOptimize garbles a double lvalue.)
        benchmark::DoNotOptimize(result.replays);
    }
    state.counters["replays"] = static_cast<double>(result.replays);
    state.counters["rmse_after"] = result.after.rmse;
    std::printf("calibrate: RMSE %.3g before, %.3g after, %zu replays\n", result.before.rmse,
                result.after.rmse, result.replays);
}
BENCHMARK(BM_calibrate_10000_rows)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

