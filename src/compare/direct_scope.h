// The scope of a pass on one thread, and of the replay of a pass shared
// between threads: rows and sheet starts go straight to the comparison's
// sink, matches to its table, and every status becomes its last status.
#pragma once

#include "src/compare/comparison.h"
#include "src/compare/pass_scope.h"

namespace compare {

class DirectScope final : public PassScope {
 public:
  explicit DirectScope(const Comparison& comparison);

  void WriteRow(std::string_view label, const ChangeEntry& entry) override;
  void StartDimensionSheet(const SheetStart& start) override;
  void RecordMatch(OlapHandle modified_member, bool named) override;

  ChangeSink& sink() const { return sink_; }

 private:
  ChangeSink& sink_;
  MatchedMembers& matched_;
};

}  // namespace compare
