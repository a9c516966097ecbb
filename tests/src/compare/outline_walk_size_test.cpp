// The walks hold no call frame per sibling or per generation: a dimension of
// 1,000,000 children and a chain of 10,000 generations are walked whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/compare/change_texts.h"
#include "src/compare/outline_walk.h"
#include "tests/src/compare/engine_run.h"

namespace compare::testing {
namespace {

constexpr int kSiblings = 1000000;
constexpr int kGenerations = 10000;

std::string WideAndDeepDimensions() {
  std::string dimensions = "<dimension name=\"Wide\">\n";
  for (int i = 1; i <= kSiblings; ++i)
    dimensions += "<member name=\"w" + std::to_string(i) + "\"/>\n";
  dimensions += "</dimension>\n<dimension name=\"Deep\">\n";
  for (int i = 1; i <= kGenerations; ++i)
    dimensions += "<member name=\"d" + std::to_string(i) + "\">";
  for (int i = 1; i <= kGenerations; ++i) dimensions += "</member>";
  dimensions += "\n</dimension>";
  return dimensions;
}

OlapHandle Next(OlapStatus (*query)(OlapHandle, OlapHandle, OlapHandle*), OlapHandle outline,
                OlapHandle member) {
  OlapHandle next = 0;
  return query(outline, member, &next) == 0 ? next : 0;
}

// Every member but the last sibling of Wide and the deepest member of Deep is
// recorded as matched, so the walk reports just those two, which it reaches
// only after walking everything else.
TEST(WalkSize, ReachesTheLastSiblingAndTheDeepestGeneration) {
  const OlapHandle outline = OpenOutlineDocument(OutlineDocument(WideAndDeepDimensions()));
  OlapStatus last_status = 0;
  MatchedMembers matched;
  SharedOccurrenceChains shared_chains;
  RecordingSink sink;
  common::RunProgress progress;
  const Comparison comparison{{0, outline, test_support::LocalContext()},
                              last_status,
                              matched,
                              shared_chains,
                              sink,
                              progress,
                              {}};

  OlapHandle wide = 0;
  ASSERT_EQ(OlapOtlGetFirstMember(outline, &wide), 0);
  const OlapHandle deep = Next(OlapOtlGetNextSibling, outline, wide);
  matched.Add(wide, "Wide");
  matched.Add(deep, "Deep");
  for (OlapHandle sibling = Next(OlapOtlGetChild, outline, wide);
       Next(OlapOtlGetNextSibling, outline, sibling) != 0;
       sibling = Next(OlapOtlGetNextSibling, outline, sibling)) {
    matched.Add(sibling, "w");
  }
  for (OlapHandle generation = Next(OlapOtlGetChild, outline, deep);
       Next(OlapOtlGetChild, outline, generation) != 0;
       generation = Next(OlapOtlGetChild, outline, generation)) {
    matched.Add(generation, "d");
  }

  WalkModified(comparison, wide);

  const std::string added(kMemberAddedText);
  EXPECT_EQ(sink.rows, (std::vector<Row>{{"w" + std::to_string(kSiblings), added},
                                         {"d" + std::to_string(kGenerations), added}}));
  OlapOtlCloseOutline(outline);
}

}  // namespace
}  // namespace compare::testing
