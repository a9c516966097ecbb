/*
 * Looks up and adds sheets directly in the workbook's own list, keeping nothing but the pointer to
 * the workbook; positions count from 1, the list from 0.
 */
#include <algorithm>
#include <string>

#include "platform/sheet/sheets.h"
#include "platform/sheet/workbook.h"

namespace sheet {

int Sheets::Count() const {
  workbook_->RequireOpen();
  return static_cast<int>(workbook_->worksheets_.size());
}

Worksheet& Sheets::Item(int position) {
  if (position < 1 || position > Count()) {
    throw SheetError("There is no sheet at position " + std::to_string(position) +
                     "; the workbook has " + std::to_string(Count()) + ".");
  }
  return *workbook_->worksheets_[position - 1];
}

Worksheet& Sheets::Item(std::string_view name) {
  if (Worksheet* found = workbook_->FindSheet(name)) return *found;
  throw SheetError("The workbook has no sheet named \"" + std::string(name) + "\".");
}

Worksheet& Sheets::Add(Worksheet& after) {
  workbook_->RequireOpen();
  auto& sheets = workbook_->worksheets_;
  // Compared by address, so a sheet of the same name in another workbook does not match.
  const auto place = std::find_if(sheets.begin(), sheets.end(),
                                  [&](const auto& sheet) { return sheet.get() == &after; });
  if (place == sheets.end()) {
    throw SheetError("Cannot add a sheet after \"" + after.name_ +
                     "\": that sheet belongs to another workbook.");
  }
  // The list holds pointers, so inserting moves those and not the sheets: references to sheets,
  // `after` among them, stay valid.
  Worksheet& added = **sheets.insert(
      place + 1, std::make_unique<Worksheet>(*workbook_, workbook_->NextDefaultSheetName()));
  workbook_->RenameInIndex(added, "", added.folded_name_);
  added.Activate();
  // Comes last, so that whoever is told finds the sheet already in place, indexed and active.
  workbook_->NotifyChanged();
  return added;
}

}  // namespace sheet
