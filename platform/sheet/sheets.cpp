#include <algorithm>
#include <string>

#include "platform/sheet/spreadsheet.h"
#include "platform/sheet/unicode_text.h"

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
  workbook_->RequireOpen();
  // A name longer than any sheet name can have matches none; folding it
  // would only cost time. Folding would turn bytes that are not UTF-8 into
  // U+FFFD, which a valid name may hold.
  if (name.size() <= 4 * kMaxSheetNameCharacters && unicode::IsWellFormed(name)) {
    const std::string folded = unicode::FoldCase(name);
    for (const auto& sheet : workbook_->worksheets_) {
      if (sheet->folded_name_ == folded) return *sheet;
    }
  }
  throw SheetError("The workbook has no sheet named \"" + std::string(name) + "\".");
}

Worksheet& Sheets::Add(Worksheet& after) {
  workbook_->RequireOpen();
  auto& sheets = workbook_->worksheets_;
  const auto place = std::find_if(sheets.begin(), sheets.end(),
                                  [&](const auto& sheet) { return sheet.get() == &after; });
  if (place == sheets.end()) {
    throw SheetError("Cannot add a sheet after \"" + after.name_ +
                     "\": that sheet belongs to another workbook.");
  }
  std::string name;
  for (int number = 1;; ++number) {
    name = "Sheet" + std::to_string(number);
    const std::string folded = unicode::FoldCase(name);
    if (std::none_of(sheets.begin(), sheets.end(),
                     [&](const auto& sheet) { return sheet->folded_name_ == folded; })) {
      break;
    }
  }
  Worksheet& added = **sheets.insert(place + 1, std::make_unique<Worksheet>(*workbook_, name));
  added.Activate();
  workbook_->NotifyChanged();
  return added;
}

}  // namespace sheet
