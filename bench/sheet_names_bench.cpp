// The report's sheets for many dimensions whose names share their first 31
// characters, the longest a sheet name may be: every sheet after the first
// needs a numbered name. Each pass writes the sheets as the original-side
// pass of a run does, one per dimension, then saves the workbook.
//
//   sheet_names_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "src/report/dimension_sheet_writer.h"
#include "src/report/report_row.h"
#include "src/report/report_workbook.h"
#include "src/run/run_state.h"

namespace {

const std::string kSharedStart = "Dimension of a very long name no";

std::unique_ptr<run::RunState> WriteSheets(int dimensions) {
  auto run = std::make_unique<run::RunState>();
  run->SpreadsheetApp = std::make_unique<sheet::Application>();
  run->ReportWorkbook = report::CreateReportWorkbook(run->SpreadsheetApp.get(), "Bench");
  for (int dimension = 0; dimension < dimensions; ++dimension) {
    const std::string name = kSharedStart + " " + std::to_string(dimension);
    report::WriteDimensionSheet(*run, name, false);
    report::WriteReportRow(*run, "Member", run::ChangeEntry{"Deleted", "Deleted"});
  }
  report::WriteDimensionSheet(*run, "", true);
  return run;
}

void BM_SheetsOfClashingNames(benchmark::State& state) {
  for (auto _ : state) {
    const auto run = WriteSheets(static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(run->ReportWorkbook->AllSheets().size());
  }
}
BENCHMARK(BM_SheetsOfClashingNames)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_SaveSheetsOfClashingNames(benchmark::State& state) {
  const auto run = WriteSheets(static_cast<int>(state.range(0)));
  run->SpreadsheetApp->SetDisplayAlerts(false);
  const std::filesystem::path report = std::filesystem::temp_directory_path() /
                                       ("sheet-names-bench-" + std::to_string(getpid()) + ".xlsx");
  for (auto _ : state) run->ReportWorkbook->SaveAs(report.string(), 1, false);
  std::filesystem::remove(report);
}
BENCHMARK(BM_SaveSheetsOfClashingNames)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
