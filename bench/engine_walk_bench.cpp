// The comparison engine's two passes over a large outline pair, as a batch
// run makes them: both outlines are opened once beforehand, and the report
// stays in memory, so only the walks and the member comparisons are timed.
//
//   engine_walk_bench [benchmark options]
//
// The pair is $OUTLINE_DELTA_BENCH_PAIR/original.otl and modified.otl when
// that variable is set (bench/run_million.sh sets it); otherwise
// bench/generate_outline_pair.py writes a pair of 100,000 members into a
// temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/olap/olap_api.h"
#include "src/compare/outline_walk.h"
#include "src/driver/outline_descriptor.h"
#include "src/report/dimension_sheet_writer.h"
#include "src/run/run_state.h"

namespace {

constexpr int kGeneratedMembers = 100000;

OlapHandle LocalContext() {
  static const OlapHandle context = [] {
    OlapInitRecord init{};
    init.Version = OLAP_API_VERSION;
    OlapHandle instance = 0;
    OlapHandle local = 0;
    if (OlapInit(&init, &instance) != 0 || OlapCreateLocalContext(instance, "", "", &local) != 0) {
      throw std::runtime_error(OlapGetLastMessage());
    }
    return local;
  }();
  return context;
}

OlapHandle OpenOutline(const std::filesystem::path& path) {
  const OlapObjectDescriptor descriptor =
      driver::FillObjectDescriptor(LocalContext(), path.string());
  OlapHandle outline = 0;
  if (OlapOtlOpenOutline(LocalContext(), &descriptor, 0, 0, &outline) != 0) {
    throw std::runtime_error(OlapGetLastMessage());
  }
  return outline;
}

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
    return OpenPair{OpenOutline(folder / "original.otl"), OpenOutline(folder / "modified.otl")};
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

void BM_BothPasses(benchmark::State& state) {
  const OpenPair& pair = Pair();
  int64_t members = 0;
  for (auto _ : state) {
    run::RunState run;
    run.hLocalCtx = LocalContext();
    run.hOriginalOutline = pair.original;
    run.hModifiedOutline = pair.modified;
    run.SpreadsheetApp = std::make_unique<sheet::Application>();
    run.SpreadsheetApp->SetSheetsInNewWorkbook(1);
    run.ReportWorkbook = &run.SpreadsheetApp->AddWorkbook();
    run.MatchedMembers = std::make_unique<run::MatchedMembers>();
    compare::WalkOriginal(run, FirstMember(pair.original));
    compare::WalkModified(run, FirstMember(pair.modified));
    report::WriteDimensionSheet(run, "", true);
    members = static_cast<int64_t>(run.MatchedMembers->Count());
    benchmark::DoNotOptimize(run.ReportWorkbook);
  }
  state.counters["matched"] = static_cast<double>(members);
  state.counters["members/s"] = benchmark::Counter(static_cast<double>(members) * 2,
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BothPasses)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
