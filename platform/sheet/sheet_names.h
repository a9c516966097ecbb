// The rules for worksheet names, as the common spreadsheet programs enforce
// them, and the making of a valid name from one they refuse.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace sheet {

// The rule that `name` breaks, as a phrase for a message ("a sheet name
// cannot be empty"); none when the name is valid. Uniqueness within the
// workbook is checked by the workbook.
std::optional<std::string> SheetNameProblem(std::string_view name);

// 1 to 31 characters, none of : \ / ? * [ ] and no control character, not
// beginning or ending with an apostrophe, well-formed UTF-8.
bool IsValidSheetName(std::string_view name);

// The name of the `number`th new sheet: "Sheet1", "Sheet2", … A new sheet
// gets the first of them that no sheet of its workbook has.
std::string DefaultSheetName(int number);

// Makes valid sheet names from dimension names for one workbook.
class SheetNameMender {
 public:
  // A valid sheet name made from `dimension_name`: cut to 31 characters,
  // refused characters (and bytes that are not UTF-8) replaced by "_", as is
  // a leading or trailing apostrophe; "_" for an empty name. While `taken`
  // says the name is in use, " (2)", " (3)", … is added, the name cut shorter
  // to make room. The numbering of each name goes on from where it stopped
  // last time, so that thousands of names that clash are mended in time
  // proportional to their number, not to its square.
  std::string Mend(std::string_view dimension_name,
                   const std::function<bool(std::string_view)>& taken);

 private:
  // The next number to try, by case-folded name before numbering.
  std::unordered_map<std::string, int> next_number_;
};

}  // namespace sheet
