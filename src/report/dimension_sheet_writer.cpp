#include "src/report/dimension_sheet_writer.h"

#include <algorithm>
#include <string>

#include "platform/sheet/sheet_names.h"
#include "src/common/text.h"
#include "src/report/report_row.h"
#include "src/report/running_spreadsheet.h"

namespace report {
namespace {

using DimensionSheet = run::SheetWriterMemory::DimensionSheet;

constexpr double kLabelColumnWidth = 100;
constexpr double kTextColumnWidth = 200;

void FormatSheet(sheet::Worksheet& sheet) {
  sheet.SetVerticalAlignmentOfAllCells(sheet::kAlignTop);
  sheet.SetColumnWidth(1, kLabelColumnWidth);
  sheet.SetColumnWidth(2, kTextColumnWidth);
  sheet.AutoFitColumns();
  sheet.AutoFitRows();
}

const DimensionSheet* FindSheet(const run::SheetWriterMemory& memory,
                                const sheet::Worksheet* sheet) {
  const auto found = memory.by_sheet.find(sheet);
  return found == memory.by_sheet.end() ? nullptr : &memory.sheets[found->second];
}

// Sheets are found by the names of the dimensions that own them, not by the
// sheets' own names: a dimension whose name the spreadsheet refuses writes
// to a sheet with a mended name, and finds it again all the same; and a
// dimension never lands on a sheet that another dimension's mended name
// happens to match.
//
// The original-side pass finds the sheet of its dimension's name. The
// modified-side pass finds, in this order: the sheet of a dimension matched
// under the same name; the sheet of the original dimension that was matched
// to it under another name (a renamed dimension keeps one sheet, so members
// added under it follow its other rows); the sheet of its own name.
DimensionSheet* FindDimensionSheet(run::SheetWriterMemory& memory, std::string_view name,
                                   bool modified_pass) {
  const std::string folded = common::FoldCase(name);
  const auto at = [&](const std::unordered_map<std::string, size_t>& index) -> DimensionSheet* {
    const auto found = index.find(folded);
    return found == index.end() ? nullptr : &memory.sheets[found->second];
  };
  DimensionSheet* owned = at(memory.by_dimension_name);
  if (!modified_pass) return owned;
  if (owned != nullptr && common::EqualNoCase(owned->modified_dimension_name, name)) return owned;
  if (DimensionSheet* renamed = at(memory.by_modified_dimension_name)) return renamed;
  return owned;
}

// The dimension's name when the spreadsheet takes it as a sheet name and no
// other sheet has it, otherwise a valid name made from it.
std::string SheetNameFor(run::RunState& run, const sheet::Worksheet& named_sheet,
                         std::string_view dimension_name) {
  sheet::Workbook& workbook = OpenReportWorkbook(run);
  const auto taken = [&](std::string_view candidate) {
    const sheet::Worksheet* other = workbook.FindSheet(candidate);
    return other != nullptr && other != &named_sheet;
  };
  return run.sheet_writer.sheet_names.Mend(dimension_name, taken);
}

// The sheet becomes current before it is named, so that a refused name
// leaves it current under the name the spreadsheet gave it.
void StartSheet(run::RunState& run, sheet::Worksheet& sheet, std::string_view name,
                std::string_view modified_name) {
  run.ReportSheet = &sheet;
  run::SheetWriterMemory& memory = run.sheet_writer;
  const std::string_view matched = modified_name.empty() ? name : modified_name;
  memory.sheets.push_back({std::string(name), std::string(matched), &sheet});
  memory.by_dimension_name.emplace(common::FoldCase(name), memory.sheets.size() - 1);
  memory.by_modified_dimension_name.emplace(common::FoldCase(matched), memory.sheets.size() - 1);
  memory.by_sheet.emplace(&sheet, memory.sheets.size() - 1);
  sheet.SetName(SheetNameFor(run, sheet, name));
  run.report_rows.NameSheet(sheet);
  sheet.Activate();
}

void LeaveCurrentSheet(run::RunState& run, bool check) {
  sheet::Worksheet& current = *run.ReportSheet;
  if (check && RunningApplication(run).ActiveCell().Row() == 1) {
    const DimensionSheet* entry = FindSheet(run.sheet_writer, &current);
    run::ChangeEntry no_changes{std::string(kNoChangesText), std::string(kNoChangesText)};
    no_changes.is_change = false;
    WriteReportRow(run, entry ? std::string_view(entry->dimension_name) : current.Name(),
                   no_changes);
  }
  FormatSheet(current);
}

}  // namespace

void WriteDimensionSheet(run::RunState& run, std::string_view name, bool check,
                         std::string_view matched_name) {
  run::SheetWriterMemory& memory = run.sheet_writer;
  // Only the original-side pass passes check = false, and its last sheet is
  // left by the modified-side pass's first call (the first with check = true
  // and a name; the closing call has none). The modified-side pass may still
  // write to that sheet, so whether it stayed without rows is decided when
  // it is left again.
  const bool modified_pass = check && !name.empty();
  const bool first_call_of_modified_pass = modified_pass && !memory.modified_pass_started;
  if (modified_pass) memory.modified_pass_started = true;

  if (run.ReportSheet) LeaveCurrentSheet(run, check && !first_call_of_modified_pass);

  if (name.empty()) {
    run.ReportSheet = nullptr;
    return;
  }
  sheet::Workbook& workbook = OpenReportWorkbook(run);
  if (memory.sheets.empty()) {
    // The workbook's only sheet. Its active cell stays where it is: rows
    // written before any dimension started a sheet (those of a first
    // dimension without counterpart) stay at its top.
    StartSheet(run, workbook.GetSheets().Item(1), name, matched_name);
    return;
  }
  if (DimensionSheet* found = FindDimensionSheet(memory, name, modified_pass)) {
    run.ReportSheet = found->sheet;
    found->sheet->Activate();
    return;
  }
  sheet::Sheets& sheets = workbook.GetSheets();
  sheet::Worksheet& added = sheets.Add(sheets.Item(sheets.Count()));
  StartSheet(run, added, name, matched_name);
  added.Cells(1, 1).Activate();
}

}  // namespace report
