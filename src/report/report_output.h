// What receives the report as the dimension sheet writer lays it out: its
// sheets in workbook order, and the rows on them. The workbook is one such
// output; the summary's counts and the JSON rows are others, fed the same
// rows.
#pragma once

#include <cstddef>
#include <string_view>

#include "src/report/report_row.h"

namespace report {

class ReportOutput {
 public:
  virtual ~ReportOutput() = default;

  // The sheet at `sheet` (its position in workbook order, from 0) starts
  // under `name` and becomes current: the report's first sheet, which may
  // hold rows already (those written before any dimension started a sheet),
  // or a new one after the last.
  virtual void StartSheet(size_t sheet, std::string_view name) = 0;
  // A sheet that started before becomes current again: its rows go on below
  // those it holds.
  virtual void ResumeSheet(size_t /*sheet*/) {}
  // The current sheet is left; it may be resumed later.
  virtual void LeaveSheet(size_t /*sheet*/) {}
  // A row below those the row's sheet holds.
  virtual void AddRow(const ReportRow& row) = 0;
};

}  // namespace report
