// analysis_bench.cpp - speed of the command's replay and of calibration, the
// work of the analysis library and the command over whole logs.
//
//   ./build/release/bench/zenqauv-analysis-bench --benchmark_min_time=1
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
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

// A log of the clock shape (synthetic_log.h) in a file, made once and
// written row by row, so that making it adds nothing to the peak memory the
// replay reports.
std::string clockLog(const std::string &path, size_t rows, size_t runs) {
    std::ofstream f(path, std::ios::binary);
    synthetic::writeHeader(f, runs > 0, false);
    for (size_t i = 0; i < rows; ++i) synthetic::writeRow(f, synthetic::clockRow(i, rows, runs), runs > 0, false);
    return path;
}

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

// `zenqauv replay` over a log of 20,000 measurements (one run, a new minute
// each row), written to /dev/null: measurements per second of the whole
// tool, CSV reading and writing included.
void BM_replay_measurements(benchmark::State &state) {
    static const std::string log = clockLog("/tmp/zenqauv-bench-replay.csv", 20000, 0);
    replayToNull(state, log, 20000);
}
BENCHMARK(BM_replay_measurements)->Unit(benchmark::kMillisecond);

// `zenqauv replay` streaming a log of 1,000,000 measurements (ten runs) to
// /dev/null; the peak resident memory of the whole process is reported, as
// the log is read as it goes it stays far below the log's size.
void BM_replay_million_rows(benchmark::State &state) {
    static const std::string log = clockLog("/tmp/zenqauv-bench-replay-1m.csv", 1000000, 10);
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

