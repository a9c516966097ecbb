/*
 * Exercises a map from outline handles to member names: the first name added for a handle wins,
 * and looking up an unknown handle gives an empty string.
 */
#include "src/run/matched_members.h"

#include <gtest/gtest.h>

#include <string>

namespace run {
namespace {

TEST(MatchedMembers, KeepsTheFirstNameRecordedForAHandle) {
  MatchedMembers matched;
  matched.Add(0x01000005, "Jan");
  matched.Add(0x01000005, "January");
  EXPECT_EQ(matched.Item(0x01000005), "Jan");
  EXPECT_EQ(matched.Count(), 1u);
}

// Item alone cannot tell a handle stored with an empty name from one never added. The last lookup
// repeats the absent case once the map is no longer empty.
TEST(MatchedMembers, AnAbsentKeyOrAnEmptyNameReadsAsEmpty) {
  MatchedMembers matched;
  EXPECT_EQ(matched.Item(0x01000001), "");
  matched.Add(0x01000002, "");
  EXPECT_EQ(matched.Item(0x01000002), "");
  EXPECT_EQ(matched.Item(0x01000003), "");
}

TEST(MatchedMembers, HandlesFarApartAndOnPageEdgesStayApart) {
  // 0xFFF and 0x1000 are neighbours on either side of a 4096 boundary, and 0xFFFFFFFF is the
  // largest 32-bit value. 0x1002, looked up below, was never added although 0x1001 next to it was.
  const OlapHandle handles[] = {1,          0xFFF,      0x1000,     0x1001,
                                0x01000000, 0x02FFFFFF, 0xFFFFFFFF, 0x7FFFF000};
  MatchedMembers matched;
  for (OlapHandle handle : handles) matched.Add(handle, "m" + std::to_string(handle));
  for (OlapHandle handle : handles) {
    EXPECT_EQ(matched.Item(handle), "m" + std::to_string(handle)) << handle;
  }
  EXPECT_EQ(matched.Item(0x1002), "");
  EXPECT_EQ(matched.Count(), std::size(handles));
}

TEST(MatchedMembers, KeyTextIsUpperCaseHexadecimalWithoutLeadingZeros) {
  EXPECT_EQ(MatchedMembers::KeyText(0x0100ABCD), "100ABCD");
  EXPECT_EQ(MatchedMembers::KeyText(0xF), "F");
}

}  // namespace
}  // namespace run
