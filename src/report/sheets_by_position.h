// What an output keeps for each sheet, by the sheet's position in workbook
// order: made when the sheet first shows, under the name it has then. The
// first sheet may take rows before a dimension starts (and names) it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace report {

// `Sheet` has a `name`.
template <class Sheet>
Sheet& SheetAt(std::vector<Sheet>& sheets, size_t position, std::string_view name) {
  if (sheets.size() <= position) sheets.resize(position + 1);
  Sheet& sheet = sheets[position];
  if (sheet.name.empty()) sheet.name = name;
  return sheet;
}

// A sheet that starts takes its dimension's name, rows or not.
template <class Sheet>
void StartSheetAt(std::vector<Sheet>& sheets, size_t position, std::string_view name) {
  SheetAt(sheets, position, name).name = name;
}

}  // namespace report
