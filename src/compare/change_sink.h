// The one door out of the engine. Everything the passes find goes to a sink,
// in the order in which a pass on one thread finds it: the dimensions that
// start their sheets, and the change entries of each member under its label.
// The report's dimension sheet writer is such a sink; another may pass what
// it is given on to one or more sinks, or leave some of it out.
#pragma once

#include <cstdint>
#include <string_view>

#include "src/compare/change_entry.h"

namespace compare {

enum class Pass { kOriginal, kModified };

// A dimension that starts its sheet, before any row of it.
struct SheetStart {
  std::string_view dimension_name;
  Pass pass;
  // In the original-side pass, the name of the modified dimension matched to
  // this one: the same name, or the new name of a renamed dimension. Empty in
  // the modified-side pass.
  std::string_view matched_name;
};

class ChangeSink {
 public:
  virtual ~ChangeSink() = default;

  // Leaves the current sheet, if any, and makes the dimension's sheet
  // current: the rows that follow belong there.
  virtual void BeginSheet(const SheetStart& start) = 0;
  // Leaves the current sheet once both passes are done; none is current
  // afterwards.
  virtual void EndSheet() = 0;
  // One change row of the member labelled `label`, on the current sheet.
  virtual void Emit(std::string_view label, const ChangeEntry& entry) = 0;
  // How many rows the sheet that takes the rows holds (the current one; the
  // first one before any sheet starts): the walks stop visiting members at
  // the row limit.
  virtual uint64_t RowsInSheet() const = 0;
  // A walk stopped at the row limit: the report ends here, saying so. Every
  // walk step that the limit refuses says so, so this may come more than
  // once; only the first call counts.
  virtual void CutReport() = 0;
};

}  // namespace compare
