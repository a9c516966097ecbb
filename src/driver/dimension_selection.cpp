/*
 * Turns the names given with --dimension into sets of handles that a comparison goes past.
 * ReadDimensions lists the dimensions of one outline; SkipOriginalDimensions refuses unknown names
 * and marks the original side; SkipModifiedDimensions marks the other side, using what was matched
 * in between. Both add to the same SkippedDimensions, and names are compared without regard to
 * letter case.
 */
#include "src/driver/dimension_selection.h"

#include <algorithm>

#include "platform/unicode/case_fold.h"
#include "src/common/text.h"
#include "src/compare/member_info.h"

namespace driver {
namespace {

bool Selected(const std::vector<std::string>& selected, const std::string& name) {
  return std::any_of(selected.begin(), selected.end(),
                     [&](const std::string& wanted) { return unicode::EqualNoCase(wanted, name); });
}

bool Has(const std::vector<OutlineDimension>& dimensions, const std::string& name) {
  return std::any_of(dimensions.begin(), dimensions.end(), [&](const OutlineDimension& dimension) {
    return unicode::EqualNoCase(dimension.name, name);
  });
}

// Those of the original outline, then those only the modified one has.
std::string DimensionsThereAre(const std::vector<OutlineDimension>& original,
                               const std::vector<OutlineDimension>& modified) {
  std::vector<std::string> names;
  for (const OutlineDimension& dimension : original) names.push_back(dimension.name);
  for (const OutlineDimension& dimension : modified) {
    if (!Has(original, dimension.name)) names.push_back(dimension.name);
  }
  if (names.empty()) return "the outlines have no dimension";
  std::string text = "the dimensions are ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    text += common::Quoted(names[i]);
  }
  return text;
}

}  // namespace

// Goes from the first member along its siblings until the handle is 0. The handle also starts at
// 0, so an outline whose first read leaves it there gives an empty list.
std::vector<OutlineDimension> ReadDimensions(OlapHandle outline) {
  std::vector<OutlineDimension> dimensions;
  OlapHandle member = 0;
  // These reads are the selection's own: no status of them is the run's.
  if (OlapOtlGetFirstMember(outline, &member) != OLAP_OK) return dimensions;
  while (member != 0) {
    compare::BlankMemberInfo info;
    if (OlapOtlGetMemberInfo(outline, member, &info) != OLAP_OK) return dimensions;
    dimensions.push_back({member, std::string(compare::NameOf(info))});
    if (OlapOtlGetNextSibling(outline, member, &member) != OLAP_OK) return dimensions;
  }
  return dimensions;
}

std::optional<std::string> SkipOriginalDimensions(const std::vector<std::string>& selected,
                                                  const std::vector<OutlineDimension>& original,
                                                  const std::vector<OutlineDimension>& modified,
                                                  compare::SkippedDimensions& skipped) {
  // All names are tested before the first insert, so a refusal leaves `skipped` as it was. It is
  // enough that one outline has the name, which lets a dimension that was added or deleted be
  // selected.
  for (const std::string& name : selected) {
    if (!Has(original, name) && !Has(modified, name)) {
      return "--dimension " + common::Quoted(name) + " names no dimension of either outline; " +
             DimensionsThereAre(original, modified);
    }
  }
  // With an empty `selected` this marks every original dimension, so the call is for a run that
  // has a selection.
  for (const OutlineDimension& dimension : original) {
    if (!Selected(selected, dimension.name)) skipped.original.insert(dimension.handle);
  }
  return std::nullopt;
}

void SkipModifiedDimensions(const std::vector<std::string>& selected,
                            const std::vector<OutlineDimension>& modified,
                            const compare::MatchedMembers& matched,
                            compare::SkippedDimensions& skipped) {
  for (const OutlineDimension& dimension : modified) {
    // If Market is selected and the modified outline calls it Region, the name test fails but the
    // handle is matched, and Region stays in. Before the original-side pass nothing would be
    // matched yet and Region would be skipped.
    if (!Selected(selected, dimension.name) && !matched.Matched(dimension.handle)) {
      skipped.modified.insert(dimension.handle);
    }
  }
}

}  // namespace driver
