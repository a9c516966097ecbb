#include "src/compare/uda_attribute_comparison.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/unicode/case_fold.h"
#include "src/compare/change_entries.h"
#include "src/compare/change_texts.h"
#include "src/compare/member_lists.h"
#include "src/compare/property_comparison.h"

namespace compare {
namespace {

// A UDA occurs in a list when the text made of a tab, the list's UDAs joined
// with tabs and a closing tab holds, letter case ignored, a tab, the UDA and a
// tab. UDAs hold no tab (outlines refuse control characters in them), so that
// is a look-up among the folded UDAs, with one consequence of the joined
// text kept: an empty UDA (a position a failed read left empty) occurs in an
// empty list and in one with an empty position. Searching the joined text for
// each UDA of a member with thousands of them would take minutes.
class UdaOccurrences {
 public:
  explicit UdaOccurrences(const std::vector<std::string>& udas) : empty_(udas.empty()) {
    for (const std::string& uda : udas) folded_.insert(unicode::FoldCase(uda));
  }
  bool Holds(std::string_view uda) const {
    return (uda.empty() && empty_) || folded_.contains(unicode::FoldCase(uda));
  }

 private:
  std::unordered_set<std::string> folded_;
  bool empty_;
};

// The first position of each attribute dimension name, matched exactly.
// Members carry a few associations, searched in line; only a long list gets a
// hashed index, where searching it for each name would grow with the square
// of its length.
class DimensionPositions {
 public:
  explicit DimensionPositions(const std::vector<std::string_view>& names) : names_(names) {
    if (names.size() <= kSearchedInLine) return;
    for (size_t i = 0; i < names.size(); ++i) index_.emplace(names[i], i);
  }
  std::optional<size_t> Find(std::string_view name) const {
    if (names_.size() <= kSearchedInLine) {
      for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) return i;
      }
      return std::nullopt;
    }
    const auto found = index_.find(name);
    if (found == index_.end()) return std::nullopt;
    return found->second;
  }

 private:
  static constexpr size_t kSearchedInLine = 16;
  const std::vector<std::string_view>& names_;
  std::unordered_map<std::string_view, size_t> index_;
};

}  // namespace

void CompareUdas(PassScope& scope, std::string_view row_label, OlapHandle original_outline,
                 OlapHandle original_member, OlapHandle modified_outline,
                 OlapHandle modified_member) {
  // Kept by each thread from one member to the next: most lists are empty,
  // and the others short.
  thread_local std::vector<std::string> original_udas;
  thread_local std::vector<std::string> modified_udas;
  const OlapHandle context = scope.handles.local_context;
  scope.Store(GetMemberUdas(context, original_outline, original_member, original_udas));
  scope.Store(GetMemberUdas(context, modified_outline, modified_member, modified_udas));
  if (original_udas.empty() && modified_udas.empty()) return;

  const UdaOccurrences in_original(original_udas);
  const UdaOccurrences in_modified(modified_udas);
  for (const std::string& uda : original_udas) {
    if (!in_modified.Holds(uda)) scope.WriteRow(row_label, UdaRemovedEntry(uda));
  }
  for (const std::string& uda : modified_udas) {
    if (!in_original.Holds(uda)) scope.WriteRow(row_label, UdaAddedEntry(uda));
  }
}

void CompareAttributes(PassScope& scope, std::string_view row_label, OlapHandle original_outline,
                       OlapHandle original_member, OlapHandle modified_outline,
                       OlapHandle modified_member) {
  thread_local AttributeAssociations original;
  thread_local AttributeAssociations modified;
  scope.Store(
      GetMemberAttributes(original_outline, original_member, original, scope.original_attributes));
  scope.Store(
      GetMemberAttributes(modified_outline, modified_member, modified, scope.modified_attributes));
  const std::vector<std::string_view>& original_dimensions = original.dimension_names();
  const std::vector<std::string_view>& modified_dimensions = modified.dimension_names();
  // Attribute dimension names are matched exactly: letter case counts.
  if (original_dimensions.empty() && modified_dimensions.empty()) return;
  const DimensionPositions in_original(original_dimensions);
  const DimensionPositions in_modified(modified_dimensions);
  for (size_t i = 0; i < original_dimensions.size(); ++i) {
    const std::optional<size_t> match = in_modified.Find(original_dimensions[i]);
    const std::string_view modified_value =
        match ? modified.member_names()[*match] : std::string_view();
    // The label is made only for a row: most associations stay as they were.
    if (!TextValuesDiffer(original.member_names()[i], modified_value)) continue;
    CompareTextProperty(scope, row_label, AttributePropertyLabel(original_dimensions[i]),
                        original.member_names()[i], modified_value);
  }
  for (size_t j = 0; j < modified_dimensions.size(); ++j) {
    if (!in_original.Find(modified_dimensions[j])) {
      CompareTextProperty(scope, row_label, AttributePropertyLabel(modified_dimensions[j]), {},
                          modified.member_names()[j]);
    }
  }
}

}  // namespace compare
