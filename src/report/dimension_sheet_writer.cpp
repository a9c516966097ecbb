#include "src/report/dimension_sheet_writer.h"

#include "platform/unicode/case_fold.h"
#include "src/compare/change_entries.h"

namespace report {

DimensionSheetWriter::DimensionSheetWriter(std::vector<ReportOutput*> outputs)
    // The report workbook is made with one sheet, which has the first
    // default name until the first dimension starts it.
    : outputs_(std::move(outputs)), sheets_{{sheet::DefaultSheetName(1), {}, {}, 0}} {}

void DimensionSheetWriter::BeginSheet(const compare::SheetStart& start) {
  WriteDimensionSheet(start.dimension_name, start.pass == compare::Pass::kModified,
                      start.matched_name);
}

void DimensionSheetWriter::EndSheet() {
  WriteDimensionSheet({}, true, {});
}

void DimensionSheetWriter::Emit(std::string_view label, const compare::ChangeEntry& entry) {
  if (sheets_[active_].rows >= kLastChangeRow) {
    CutReport();
    return;
  }
  WriteRow(label, entry, true);
}

uint64_t DimensionSheetWriter::RowsInSheet() const {
  return sheets_[active_].rows;
}

void DimensionSheetWriter::CutReport() {
  if (truncated_sheet_) return;
  truncated_sheet_ = sheets_[active_].name;
  WriteRow({}, compare::FixedEntry(kReportTruncatedText), false);
}

void DimensionSheetWriter::WriteDimensionSheet(std::string_view name, bool check,
                                               std::string_view matched_name) {
  // Only the original-side pass passes check = false, and its last sheet is
  // left by the modified-side pass's first call (the first with check = true
  // and a name; the closing call has none). The modified-side pass may still
  // write to that sheet, so whether it stayed without rows is decided when
  // it is left again.
  const bool modified_pass = check && !name.empty();
  const bool first_call_of_modified_pass = modified_pass && !modified_pass_started_;
  if (modified_pass) modified_pass_started_ = true;

  if (current_) LeaveCurrentSheet(check && !first_call_of_modified_pass);

  if (name.empty()) {
    current_.reset();
    return;
  }
  if (!first_sheet_started_) {
    // The workbook's only sheet. Its rows go on where they are: rows written
    // before any dimension started a sheet (those of a first dimension
    // without counterpart) stay at its top.
    StartSheet(0, name, matched_name);
    return;
  }
  if (DimensionSheet* found = FindDimensionSheet(name, modified_pass)) {
    const size_t position = static_cast<size_t>(found - sheets_.data());
    current_ = active_ = position;
    for (ReportOutput* output : outputs_) output->ResumeSheet(position);
    return;
  }
  sheets_.emplace_back();
  StartSheet(sheets_.size() - 1, name, matched_name);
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
DimensionSheetWriter::DimensionSheet* DimensionSheetWriter::FindDimensionSheet(
    std::string_view name, bool modified_pass) {
  const std::string folded = unicode::FoldCase(name);
  const auto at = [&](const std::unordered_map<std::string, size_t>& index) -> DimensionSheet* {
    const auto found = index.find(folded);
    return found == index.end() ? nullptr : &sheets_[found->second];
  };
  DimensionSheet* owned = at(by_dimension_name_);
  if (!modified_pass) return owned;
  if (owned != nullptr && unicode::EqualNoCase(owned->modified_dimension_name, name)) return owned;
  if (DimensionSheet* renamed = at(by_modified_dimension_name_)) return renamed;
  return owned;
}

// The sheet becomes current before it is named, so that a name that cannot
// be given leaves it current under the name it has.
void DimensionSheetWriter::StartSheet(size_t position, std::string_view name,
                                      std::string_view modified_name) {
  current_ = active_ = position;
  first_sheet_started_ = true;
  DimensionSheet& started = sheets_[position];
  const std::string_view matched = modified_name.empty() ? name : modified_name;
  started.dimension_name = name;
  started.modified_dimension_name = matched;
  by_dimension_name_.emplace(unicode::FoldCase(name), position);
  by_modified_dimension_name_.emplace(unicode::FoldCase(matched), position);
  // The dimension's name when the spreadsheet takes it as a sheet name and
  // no other sheet has it (letter case ignored, as the workbook ignores it),
  // otherwise a valid name made from it.
  started.name = sheet_names_.Mend(name, [&](std::string_view candidate) {
    return folded_sheet_names_.contains(unicode::FoldCase(candidate));
  });
  folded_sheet_names_.insert(unicode::FoldCase(started.name));
  for (ReportOutput* output : outputs_) output->StartSheet(position, started.name);
}

void DimensionSheetWriter::LeaveCurrentSheet(bool check) {
  const size_t position = *current_;
  if (check && sheets_[position].rows == 0) {
    WriteRow(sheets_[position].dimension_name, compare::FixedEntry(kNoChangesText), false);
  }
  for (ReportOutput* output : outputs_) output->LeaveSheet(position);
}

void DimensionSheetWriter::WriteRow(std::string_view label, const compare::ChangeEntry& entry,
                                    bool is_change) {
  DimensionSheet& sheet = sheets_[active_];
  const ReportRow row{
      active_, sheet.name, sheet.rows + 1, LabelEntry(label), ChangeTextEntry(entry.text),
      entry,   is_change};
  for (ReportOutput* output : outputs_) output->AddRow(row);
  // Counted once every output has it: a row that an output refused is not
  // on the sheet.
  ++sheet.rows;
}

}  // namespace report
