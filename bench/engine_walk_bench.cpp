// The comparison engine's two passes over a large outline pair, as a batch
// run makes them: both outlines are opened once beforehand, and the report
// stays in memory until its save, so only the walks, the member comparisons
// and the save are timed. Each phase's milliseconds per iteration are
// counters of their own: the original-side pass, the modified pass, the end
// of the last sheet and the save of the workbook into a temporary folder.
//
//   engine_walk_bench [benchmark options]
//
// The pair is $OUTLINE_DELTA_BENCH_PAIR/original.otl and modified.otl when
// that variable is set (to one of the folders bench/run keeps, say); otherwise
// bench/generate_outline_pair.py writes a pair of 100,000 members into a
// temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/olap/olap_api.h"
#include "src/common/run_progress.h"
#include "src/compare/comparison.h"
#include "src/compare/outline_walk.h"
#include "src/report/dimension_sheet_writer.h"
#include "src/report/workbook_output.h"
#include "tests/support/client_api.h"

namespace {

constexpr int kGeneratedMembers = 100000;
// The access mode of a save that keeps the workbook's own.
constexpr int kAccessModeUnchanged = 1;

std::filesystem::path PairFolder() {
  if (const char* folder = std::getenv("OUTLINE_DELTA_BENCH_PAIR")) return folder;
  std::string pattern = (std::filesystem::temp_directory_path() / "engine-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  const std::string command = "python3 " BENCH_DIR "/generate_outline_pair.py " + pattern +
                              " --members " + std::to_string(kGeneratedMembers) + " >/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot generate the pair");
  return pattern;
}

struct OpenPair {
  OlapHandle original;
  OlapHandle modified;
};

const OpenPair& Pair() {
  static const OpenPair pair = [] {
    const std::filesystem::path folder = PairFolder();
    return OpenPair{test_support::OpenOutlineFile(folder / "original.otl"),
                    test_support::OpenOutlineFile(folder / "modified.otl")};
  }();
  return pair;
}

OlapHandle FirstMember(OlapHandle outline) {
  OlapHandle first = 0;
  if (OlapOtlGetFirstMember(outline, &first) != 0 || first == 0) {
    throw std::runtime_error("the outline has no first member");
  }
  return first;
}

// Adds the time since `since` to `total` and restarts `since`.
void AddLap(std::chrono::steady_clock::time_point& since, double& total) {
  const auto now = std::chrono::steady_clock::now();
  total += std::chrono::duration<double, std::milli>(now - since).count();
  since = now;
}

void BM_BothPasses(benchmark::State& state) {
  const OpenPair& pair = Pair();
  const std::filesystem::path saved = std::filesystem::temp_directory_path() /
                                      ("engine-bench-report-" + std::to_string(getpid()) + ".xlsx");
  int64_t members = 0;
  double original_ms = 0;
  double modified_ms = 0;
  double end_sheet_ms = 0;
  double save_ms = 0;
  for (auto _ : state) {
    sheet::Application application;
    application.SetSheetsInNewWorkbook(1);
    sheet::Workbook& workbook = application.AddWorkbook();
    report::WorkbookOutput output(&application, &workbook);
    report::DimensionSheetWriter writer({&output});
    OlapStatus last_status = 0;
    compare::MatchedMembers matched;
    compare::SharedOccurrenceChains shared_chains;
    common::RunProgress progress;
    const compare::Comparison comparison{
        {pair.original, pair.modified, test_support::LocalContext()},
        last_status,
        matched,
        shared_chains,
        writer,
        progress,
        {}};
    auto lap = std::chrono::steady_clock::now();
    compare::WalkOriginal(comparison, FirstMember(pair.original));
    AddLap(lap, original_ms);
    compare::WalkModified(comparison, FirstMember(pair.modified));
    AddLap(lap, modified_ms);
    writer.EndSheet();
    AddLap(lap, end_sheet_ms);
    // A save does not replace a file unasked.
    state.PauseTiming();
    std::filesystem::remove(saved);
    state.ResumeTiming();
    lap = std::chrono::steady_clock::now();
    workbook.SaveAs(saved.string(), kAccessModeUnchanged, false);
    AddLap(lap, save_ms);
    members = static_cast<int64_t>(matched.Count());
    benchmark::DoNotOptimize(workbook);
  }
  std::filesystem::remove(saved);
  const auto per_iteration = [&](double total) {
    return total / static_cast<double>(state.iterations());
  };
  state.counters["matched"] = static_cast<double>(members);
  state.counters["members/s"] = benchmark::Counter(static_cast<double>(members) * 2,
                                                   benchmark::Counter::kIsIterationInvariantRate);
  state.counters["original ms"] = per_iteration(original_ms);
  state.counters["modified ms"] = per_iteration(modified_ms);
  state.counters["end sheet ms"] = per_iteration(end_sheet_ms);
  state.counters["save ms"] = per_iteration(save_ms);
}
BENCHMARK(BM_BothPasses)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
