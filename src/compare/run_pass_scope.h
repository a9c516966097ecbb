// The scope of a pass that runs on one thread: its visits work on the run
// itself, so rows reach the spreadsheet and matches the run's table at once,
// and every status is the run's last status.
#pragma once

#include "src/compare/pass_scope.h"
#include "src/run/run_state.h"

namespace compare {

class RunPassScope final : public PassScope {
 public:
  explicit RunPassScope(run::RunState& run);

  void WriteRow(std::string_view label, const run::ChangeEntry& entry) override;
  void StartDimensionSheet(std::string_view name, bool check,
                           std::string_view matched_name) override;
  void RecordMatch(OlapHandle modified_member, std::string_view name) override;
  bool IsMatched(OlapHandle modified_member) const override;

 private:
  run::RunState& run_;
};

}  // namespace compare
