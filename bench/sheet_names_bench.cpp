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
#include "src/report/report_workbook.h"
#include "src/report/workbook_output.h"

namespace {

const std::string kSharedStart = "Dimension of a very long name no";

struct Report {
  std::unique_ptr<sheet::Application> application = std::make_unique<sheet::Application>();
  sheet::Workbook* workbook = report::CreateReportWorkbook(application.get(), "Bench");
};

std::unique_ptr<Report> WriteSheets(int dimensions) {
  auto written = std::make_unique<Report>();
  report::WorkbookOutput output(written->application.get(), written->workbook);
  report::DimensionSheetWriter writer({&output});
  const compare::ChangeEntry deleted{"Deleted", "Deleted"};
  for (int dimension = 0; dimension < dimensions; ++dimension) {
    const std::string name = kSharedStart + " " + std::to_string(dimension);
    writer.BeginSheet({name, compare::Pass::kOriginal, name});
    writer.Emit("Member", deleted);
  }
  writer.EndSheet();
  return written;
}

void BM_SheetsOfClashingNames(benchmark::State& state) {
  for (auto _ : state) {
    const auto written = WriteSheets(static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(written->workbook->AllSheets().size());
  }
}
BENCHMARK(BM_SheetsOfClashingNames)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_SaveSheetsOfClashingNames(benchmark::State& state) {
  const auto written = WriteSheets(static_cast<int>(state.range(0)));
  written->application->SetDisplayAlerts(false);
  const std::filesystem::path report = std::filesystem::temp_directory_path() /
                                       ("sheet-names-bench-" + std::to_string(getpid()) + ".xlsx");
  for (auto _ : state) written->workbook->SaveAs(report.string(), 1, false);
  std::filesystem::remove(report);
}
BENCHMARK(BM_SaveSheetsOfClashingNames)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
