// Filling and saving a report of the largest size a run produces: rows up to
// the row limit on several sheets, a label and a change text in each. Peak
// memory shows in the "max_rss_mb" counter.
#include <sys/resource.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/sheet/spreadsheet.h"
#include "platform/sheet/xlsx_check.h"
#include "tests/support/temporary_folder.h"

namespace {

constexpr int kRowsPerSheet = 65531;

void FillReport(sheet::Workbook& workbook, int sheet_count) {
  sheet::Sheets& sheets = workbook.GetSheets();
  for (int number = 1; number <= sheet_count; ++number) {
    sheet::Worksheet& sheet =
        number == 1 ? sheets.Item(1) : sheets.Add(sheets.Item(sheets.Count()));
    sheet.SetName("Dimension " + std::to_string(number));
    for (int row = 1; row <= kRowsPerSheet; ++row) {
      sheet.Cells(row, 1).SetValue("Member" + std::to_string(row));
      sheet.Cells(row, 2).SetValue("Changed Alias\nOld Value: \"Old " + std::to_string(row) +
                                   "\"\nNew Value: \"New " + std::to_string(row) + "\"");
    }
    sheet.SetVerticalAlignmentOfAllCells(sheet::kAlignTop);
    sheet.AutoFitColumns();
    sheet.AutoFitRows();
  }
}

void SetMemoryCounter(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["max_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

void BM_FillReport(benchmark::State& state) {
  for (auto _ : state) {
    sheet::Application application;
    application.SetSheetsInNewWorkbook(1);
    FillReport(application.AddWorkbook(), static_cast<int>(state.range(0)));
  }
  SetMemoryCounter(state);
}
BENCHMARK(BM_FillReport)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// A filled report, ready to be saved into a folder of its own.
struct ReportToSave {
  explicit ReportToSave(int sheet_count) : workbook(OneSheetWorkbook(application)) {
    application.SetDisplayAlerts(false);
    FillReport(workbook, sheet_count);
  }
  static sheet::Workbook& OneSheetWorkbook(sheet::Application& application) {
    application.SetSheetsInNewWorkbook(1);
    return application.AddWorkbook();
  }
  std::string Path() const { return folder / "report.xlsx"; }

  test_support::TemporaryFolder folder;
  sheet::Application application;
  sheet::Workbook& workbook;
};

void BM_SaveReport(benchmark::State& state) {
  ReportToSave report(static_cast<int>(state.range(0)));
  for (auto _ : state) report.workbook.SaveAs(report.Path(), 1, false);
  SetMemoryCounter(state);
}
BENCHMARK(BM_SaveReport)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);

// Reading a saved report back, as every save does before the file counts as
// saved: its share of BM_SaveReport.
void BM_CheckSavedReport(benchmark::State& state) {
  const int sheet_count = static_cast<int>(state.range(0));
  ReportToSave report(sheet_count);
  report.workbook.SaveAs(report.Path(), 1, false);
  const std::vector<sheet::WrittenSheet> written(
      static_cast<size_t>(sheet_count), sheet::WrittenSheet{kRowsPerSheet, 2 * kRowsPerSheet});
  for (auto _ : state) sheet::CheckXlsxFile(report.Path(), written);
}
BENCHMARK(BM_CheckSavedReport)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
