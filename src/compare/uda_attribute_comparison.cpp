#include "src/compare/uda_attribute_comparison.h"

#include <algorithm>
#include <string>
#include <vector>

#include "src/common/text.h"
#include "src/compare/change_row.h"
#include "src/compare/change_texts.h"
#include "src/compare/olap_helpers.h"

namespace compare {
namespace {

// A UDA list as the occurrence test sees it: a tab, the UDAs joined with
// tabs, a closing tab, all case-folded. A UDA occurs in the list when the
// text holds a tab, the UDA and a tab; an empty UDA (a position a failed read
// left empty) thus occurs in an empty list and in one with an empty position.
class UdaOccurrences {
 public:
  explicit UdaOccurrences(const std::vector<std::string>& udas) : joined_("\t") {
    for (const std::string& uda : udas) {
      joined_ += uda;
      joined_ += '\t';
    }
    joined_ = common::FoldCase(joined_);
  }
  bool Holds(std::string_view uda) const {
    return joined_.find(common::FoldCase("\t" + std::string(uda) + "\t")) != std::string::npos;
  }

 private:
  std::string joined_;
};

}  // namespace

void CompareUdas(driver::RunState& run, std::string_view row_label, OlapHandle original_outline,
                 OlapHandle original_member, OlapHandle modified_outline,
                 OlapHandle modified_member) {
  std::vector<std::string> original_udas;
  std::vector<std::string> modified_udas;
  run.LastStatus = GetMemberUdas(run.hLocalCtx, original_outline, original_member, original_udas);
  run.LastStatus = GetMemberUdas(run.hLocalCtx, modified_outline, modified_member, modified_udas);
  if (original_udas.empty() && modified_udas.empty()) return;

  const UdaOccurrences in_original(original_udas);
  const UdaOccurrences in_modified(modified_udas);
  for (const std::string& uda : original_udas) {
    if (!in_modified.Holds(uda)) WriteChangeRow(run, row_label, UdaRemovedText(uda));
  }
  for (const std::string& uda : modified_udas) {
    if (!in_original.Holds(uda)) WriteChangeRow(run, row_label, UdaAddedText(uda));
  }
}

void CompareAttributes(driver::RunState& run, std::string_view row_label,
                       OlapHandle original_outline, OlapHandle original_member,
                       OlapHandle modified_outline, OlapHandle modified_member) {
  AttributeAssociations original;
  AttributeAssociations modified;
  run.LastStatus = GetMemberAttributes(original_outline, original_member, original);
  run.LastStatus = GetMemberAttributes(modified_outline, modified_member, modified);
  const std::vector<std::string>& original_dimensions = original.dimension_names;
  const std::vector<std::string>& modified_dimensions = modified.dimension_names;
  // Attribute dimension names are matched exactly: letter case counts.
  for (size_t i = 0; i < original_dimensions.size(); ++i) {
    const auto match =
        std::find(modified_dimensions.begin(), modified_dimensions.end(), original_dimensions[i]);
    const std::string modified_value =
        match == modified_dimensions.end()
            ? std::string()
            : modified.member_names[static_cast<size_t>(match - modified_dimensions.begin())];
    CompareTextProperty(run, row_label, AttributePropertyLabel(original_dimensions[i]),
                        original.member_names[i], modified_value);
  }
  for (size_t j = 0; j < modified_dimensions.size(); ++j) {
    const bool in_original = std::find(original_dimensions.begin(), original_dimensions.end(),
                                       modified_dimensions[j]) != original_dimensions.end();
    if (!in_original) {
      CompareTextProperty(run, row_label, AttributePropertyLabel(modified_dimensions[j]),
                          std::string(), modified.member_names[j]);
    }
  }
}

}  // namespace compare
