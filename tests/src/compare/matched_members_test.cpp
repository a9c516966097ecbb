/*
 * Checks the record of matched member handles: the first name recorded for a handle stays, an
 * empty name reads as not matched, and handles do not run into each other.
 */
#include "src/compare/matched_members.h"

#include <gtest/gtest.h>

#include <string>

namespace compare {
namespace {

TEST(MatchedMembers, KeepsTheFirstNameRecordedForAHandle) {
  MatchedMembers matched;
  matched.Add(0x01000005, "Jan");
  matched.Add(0x01000005, "");
  EXPECT_TRUE(matched.Matched(0x01000005));
  // An empty name recorded first stays, and reads as not matched.
  matched.Add(0x01000006, "");
  matched.Add(0x01000006, "Feb");
  EXPECT_FALSE(matched.Matched(0x01000006));
  // Two handles were added twice each; a repeat is not counted, but a record with an empty name
  // is.
  EXPECT_EQ(matched.Count(), 2u);
}

TEST(MatchedMembers, AnAbsentKeyOrAnEmptyNameReadsAsNotMatched) {
  MatchedMembers matched;
  EXPECT_FALSE(matched.Matched(0x01000001));
  matched.Add(0x01000002, "");
  EXPECT_FALSE(matched.Matched(0x01000002));
  EXPECT_FALSE(matched.Matched(0x01000003));
}

TEST(MatchedMembers, HandlesFarApartAndOnPageEdgesStayApart) {
  // 0xFFF and 0x1000 lie on either side of a 4096 boundary, and 0xFFFFFFFF is the largest 32-bit
  // value.
  const OlapHandle handles[] = {1,          0xFFF,      0x1000,     0x1001,
                                0x01000000, 0x02FFFFFF, 0xFFFFFFFF, 0x7FFFF000};
  MatchedMembers matched;
  for (OlapHandle handle : handles) matched.Add(handle, "m" + std::to_string(handle));
  for (OlapHandle handle : handles) EXPECT_TRUE(matched.Matched(handle)) << handle;
  // Each is a direct neighbour of a recorded handle.
  for (OlapHandle absent : {OlapHandle{0x1002}, OlapHandle{0xFFE}, OlapHandle{0x02FFFFFE}}) {
    EXPECT_FALSE(matched.Matched(absent)) << absent;
  }
  EXPECT_EQ(matched.Count(), std::size(handles));
}

}  // namespace
}  // namespace compare
