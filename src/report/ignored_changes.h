// Leaves out the changes of the properties a report ignores, before any
// output sees them: every other call goes on to the sink behind, so a sheet
// whose only changes were ignored is left without rows and gets its
// no-changes row, and the walks' row limit counts the rows that are kept.
#pragma once

#include <string>
#include <vector>

#include "src/compare/change_sink.h"

namespace report {

class IgnoredChanges final : public compare::ChangeSink {
 public:
  // `properties` as the JSON rows name them, letter case ignored.
  IgnoredChanges(compare::ChangeSink& kept, const std::vector<std::string>& properties);

  void BeginSheet(const compare::SheetStart& start) override { kept_.BeginSheet(start); }
  void EndSheet() override { kept_.EndSheet(); }
  void Emit(std::string_view label, const compare::ChangeEntry& entry) override;
  uint64_t RowsInSheet() const override { return kept_.RowsInSheet(); }
  void CutReport() override { kept_.CutReport(); }

 private:
  compare::ChangeSink& kept_;
  // Case-folded.
  std::vector<std::string> ignored_;
};

}  // namespace report
