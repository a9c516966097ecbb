// Outlines at the sizes the tool is built for open and walk without any
// stack growth: nothing in reading, checking or navigating recurses; and
// the steps that several threads share for such sizes give every member its
// own aliases and associations.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/olap/olap_api.h"
#include "platform/olap/outline/loader.h"
#include "platform/olap/outline/model.h"
#include "tests/platform/olap/outline_fixture.h"

namespace {

using outline_test::ApiSession;
using outline_test::OpenedOutline;

// Goes through the client API only: down to the first child, along a million siblings, then back
// to the last one by name, by alias and up to its parent.
TEST(LargeOutline, AMillionSiblingsOpenAndWalk) {
  constexpr int kMembers = 1'000'000;
  std::string document = "<outline><dimension name=\"Flat\">";
  // A starting size to spare most of the regrowing, not a limit: a member with a six-digit number
  // takes 54 bytes.
  document.reserve(size_t{kMembers} * 48);
  for (int i = 0; i < kMembers; ++i) {
    const std::string number = std::to_string(i);
    document += "<member name=\"m" + number + "\"><alias>a" + number + "</alias></member>";
  }
  document += "</dimension></outline>";
  const test_support::TemporaryFolder dir;
  const ApiSession session;
  // Declared after the folder and the session, so it is destroyed before both.
  const OpenedOutline outline(session, dir.Write("flat.otl", document));
  // Gives back the text of some 54 MB, which nothing below reads: the outline was opened from the
  // file.
  document = std::string();
  ASSERT_EQ(outline.status(), OLAP_OK) << OlapGetLastMessage();

  OlapHandle dimension = 0;
  ASSERT_EQ(OlapOtlGetFirstMember(outline.handle(), &dimension), OLAP_OK);
  OlapHandle member = 0;
  ASSERT_EQ(OlapOtlGetChild(outline.handle(), dimension, &member), OLAP_OK);
  int count = 0;
  OlapHandle last = 0;
  // The end of the siblings is no error: the call still returns OLAP_OK and sets the handle to 0.
  // `last` keeps the handle from before that, for the comparisons below.
  while (member != 0) {
    ++count;
    last = member;
    ASSERT_EQ(OlapOtlGetNextSibling(outline.handle(), member, &member), OLAP_OK);
  }
  EXPECT_EQ(count, kMembers);
  OlapHandle found = 0;
  // The file has "m999999" and "a999999", so both lookups also depend on letter case being
  // ignored. The empty table name finds aliases written without a table. Comparing handles
  // requires that a member has the same handle however it is reached.
  EXPECT_EQ(OlapOtlFindMember(outline.handle(), "M999999", &found), OLAP_OK);
  EXPECT_EQ(found, last);
  EXPECT_EQ(OlapOtlFindAlias(outline.handle(), "A999999", "", &found), OLAP_OK);
  EXPECT_EQ(found, last);
  OlapHandle parent = 0;
  EXPECT_EQ(OlapOtlGetParent(outline.handle(), last, &parent), OLAP_OK);
  EXPECT_EQ(parent, dimension);
}

TEST(LargeOutline, AChainTenThousandGenerationsDeepOpensAndWalks) {
  constexpr int kDepth = 10'000;
  std::string document = "<outline><dimension name=\"g1\">";
  // The dimension itself is generation 1, so the members start at 2, and 9,999 start tags need as
  // many end tags.
  for (int generation = 2; generation <= kDepth; ++generation) {
    document += "<member name=\"g" + std::to_string(generation) + "\">";
  }
  for (int generation = 2; generation <= kDepth; ++generation) document += "</member>";
  document += "</dimension></outline>";
  const test_support::TemporaryFolder dir;
  const ApiSession session;
  const OpenedOutline outline(session, dir.Write("deep.otl", document));
  ASSERT_EQ(outline.status(), OLAP_OK) << OlapGetLastMessage();

  OlapHandle member = 0;
  ASSERT_EQ(OlapOtlGetFirstMember(outline.handle(), &member), OLAP_OK);
  OlapHandle deepest = 0;
  // Each member has one child at most, so following first children reaches the bottom; there the
  // call succeeds with handle 0.
  while (member != 0) {
    deepest = member;
    ASSERT_EQ(OlapOtlGetChild(outline.handle(), member, &member), OLAP_OK);
  }
  OlapMemberInfo info;
  ASSERT_EQ(OlapOtlGetMemberInfo(outline.handle(), deepest, &info), OLAP_OK);
  EXPECT_EQ(info.Generation, kDepth);
  EXPECT_STREQ(info.MemberName, ("g" + std::to_string(kDepth)).c_str());
  EXPECT_STREQ(info.DimensionName, "g1");
  // Starts at 1 to count the deepest member itself. The step up from the dimension gives 0 and
  // leaves the loop before the count is raised, so 9,999 real steps make 10,000.
  int generations = 1;
  for (OlapHandle up = deepest;; ++generations) {
    ASSERT_EQ(OlapOtlGetParent(outline.handle(), up, &up), OLAP_OK);
    if (up == 0) break;
  }
  EXPECT_EQ(generations, kDepth);
}

// Products under one member, every thousandth above a chain of one member
// and the last above one of three, which gives the levels above it theirs;
// default aliases for all products, a second table's for every third,
// associations for every second one but the last thousand: the members
// without any lie between and after those with.
TEST(LargeOutline, SharedStepsGiveEachOfManyMembersItsLevelAliasesAndAssociations) {
  constexpr uint32_t kMembers = 200'000;
  constexpr uint32_t kLastAssociated = kMembers - 1'000;
  // Even numbers below 199,000: p198998 is the last product with an association, and the products
  // after it have none.
  const auto associated = [&](uint32_t i) { return i % 2 == 0 && i < kLastAssociated; };
  // The last product is tested first because 199,999 also ends in 999 and would otherwise get a
  // chain of one. So p999 has one member below it, p1000 none and p199999 three.
  const auto chain_below = [&](uint32_t i) -> uint32_t {
    return i + 1 == kMembers ? 3 : i % 1'000 == 999 ? 1 : 0;
  };
  std::string document = "<outline><dimension name=\"Products\"><member name=\"All\">";
  for (uint32_t i = 0; i < kMembers; ++i) {
    const std::string number = std::to_string(i);
    document += "<member name=\"p" + number + "\"><alias>a" + number + "</alias>";
    if (i % 3 == 0) document += "<alias table=\"Long\">l" + number + "</alias>";
    if (associated(i)) {
      // Only even numbers get here, so the colours alternate: p0 Red, p2 Blue, p4 Red.
      document += std::string("<attribute dimension=\"Color\">") + (i % 4 == 0 ? "Red" : "Blue") +
                  "</attribute>";
    }
    // The links are nested, not siblings: all are opened before the first is closed, so each adds
    // a level to the product.
    for (uint32_t link = 0; link < chain_below(i); ++link) {
      document += "<member name=\"c" + number + "_" + std::to_string(link) + "\">";
    }
    for (uint32_t link = 0; link < chain_below(i); ++link) document += "</member>";
    document += "</member>";
  }
  document +=
      "</member></dimension><dimension name=\"Color\" category=\"attribute\"><member "
      "name=\"Red\"/><member name=\"Blue\"/></dimension></outline>";
  const test_support::TemporaryFolder dir;
  olap::LoadError error;
  const auto outline = olap::LoadOutlineFile(dir.Write("products.otl", document), error);
  ASSERT_NE(outline, nullptr) << error.message;
  const uint32_t red = outline->FindByName("Red");
  const uint32_t blue = outline->FindByName("Blue");
  for (uint32_t i = 0; i < kMembers; ++i) {
    const std::string number = std::to_string(i);
    const uint32_t member = outline->FindByName("p" + number);
    ASSERT_NE(member, olap::kNoMember) << i;
    // A level counts upwards from the members without children, so it equals the length of the
    // chain: 0 for p0, 1 for p999.
    ASSERT_EQ(outline->Level(member), chain_below(i)) << i;
    ASSERT_EQ(outline->FindByAlias("a" + number, ""), member) << i;
    if (i % 3 == 0) {
      ASSERT_EQ(outline->FindByAlias("l" + number, "Long"), member) << i;
    }
    // Members without associations are compared too, with an empty list, so one that received a
    // neighbour's would fail.
    const std::vector<uint32_t> expected =
        associated(i) ? std::vector<uint32_t>{i % 4 == 0 ? red : blue} : std::vector<uint32_t>{};
    const auto attributes = outline->Attributes(member);
    ASSERT_EQ(std::vector<uint32_t>(attributes.begin(), attributes.end()), expected) << i;
  }
  // A parent is one above its highest child: nearly all products are at level 0, but p199999 is at
  // 3, which makes All 4 and Products 5.
  EXPECT_EQ(outline->Level(outline->FindByName("All")), 4);
  EXPECT_EQ(outline->Level(outline->FindByName("Products")), 5);
}

}  // namespace
