// Attribute associations: kept in file order for each member, and a second
// association with one attribute dimension refused, however the member's
// associations are spread over the file and however many it has.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/olap/outline/loader.h"
#include "platform/olap/outline/model.h"
#include "tests/platform/olap/outline_fixture.h"

namespace {

using olap::LoadError;

// Attribute dimensions A0 .. A<count-1>, each with the members V<i> and W<i>.
std::string AttributeDimensions(int count) {
  std::string dimensions;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    dimensions += "<dimension name=\"A" + n + "\" category=\"attribute\"><member name=\"V" + n +
                  "\"/><member name=\"W" + n + "\"/></dimension>\n";
  }
  // Every dimension takes one line and, in the test below, stands after dimension D, so however
  // many there are, they don't move the lines named in the expected messages.
  return dimensions;
}

// One association per line.
std::string Association(const std::string& dimension, const std::string& member) {
  // The newline at the end is what lets the cases name places: text after an association starts at
  // column 1 of the next line.
  return "<attribute dimension=\"" + dimension + "\">" + member + "</attribute>\n";
}

// M's associations with A0 .. A<count-1>, one line each, from line 3 on.
std::string ManyAssociations(int count) {
  std::string associations;
  for (int i = 0; i < count; ++i) {
    associations += Association("A" + std::to_string(i), "V" + std::to_string(i));
  }
  return associations;
}

struct AssociationCase {
  const char* label;
  std::string members;  // inside dimension D, from line 2 on
  int attribute_dimensions;
  // For a valid file, M's associations and N's; else the message after "path:".
  std::vector<std::string> of_m;
  // Left empty when there is no N to look up; the test then skips N.
  std::vector<std::string> of_n;
  // Empty means that the file must load. Otherwise the load must fail with this text, which begins
  // with line and column.
  std::string message;
};

// GoogleTest finds this function through the parameter's type when it prints a case, so a failure
// shows the label and not the bytes of the struct.
void PrintTo(const AssociationCase& c, std::ostream* out) {
  *out << c.label;
}

// The result of FindByName goes into Attributes unchecked, so `member` must name a member that the
// outline has. The names come back in the order the model keeps them, which is the order the test
// compares.
std::vector<std::string> Names(const olap::Outline& outline, const char* member) {
  std::vector<std::string> names;
  for (const uint32_t attribute : outline.Attributes(outline.FindByName(member))) {
    names.emplace_back(outline.Name(attribute));
  }
  return names;
}

std::vector<std::string> FirstTwenty() {
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back("V" + std::to_string(i));
  return names;
}

// Has to stay above kCases: both are initialized at run time, in the order of their definitions,
// and kCases copies this text.
const std::string kSecondWithA0 =
    "member \"M\" has a second association with attribute dimension \"A0\": a member has at "
    "most one per attribute dimension";

const AssociationCase kCases[] = {
    {"SplitByAChild",
     "<member name=\"M\">\n" + Association("A0", "V0") + "<member name=\"N\">" +
         Association("A0", "W0") + "</member>\n" + Association("A1", "W1") + "</member>",
     2,
     {"V0", "W1"},
     {"W0"},
     ""},
    {"SecondSplitByAChild",
     "<member name=\"M\">\n" + Association("A0", "V0") + "<member name=\"N\">" +
         Association("A0", "W0") + "</member>\n" + Association("a0", "W0") + "</member>",
     1,
     {},
     {},
     "6:1: " + kSecondWithA0},
    {"MembersWithoutAssociationsAround",
     "<member name=\"P\"/><member name=\"M\">\n" + Association("A0", "V0") +
         "</member><member name=\"Q\"/><member name=\"N\">\n" + Association("A0", "W0") +
         Association("A1", "V1") + "</member><member name=\"R\"/>",
     2,
     {"V0"},
     {"W0", "V1"},
     ""},
    {"Twenty",
     "<member name=\"M\">\n" + ManyAssociations(20) + "</member>",
     20,
     FirstTwenty(),
     {},
     ""},
    {"SecondAfterTwentyOthers",
     "<member name=\"M\">\n" + ManyAssociations(20) + Association("A0", "W0") + "</member>",
     20,
     {},
     {},
     "23:1: " + kSecondWithA0},
    {"OnlyTheFirstSecondIsNamed",
     "<member name=\"M\">\n" + ManyAssociations(20) + Association("a1", "W1") +
         Association("A0", "W0") + "</member>",
     20,
     {},
     {},
     "23:1: member \"M\" has a second association with attribute dimension \"A1\": a member has "
     "at most one per attribute dimension"},
};

class AssociationTest : public testing::TestWithParam<AssociationCase> {};

TEST_P(AssociationTest, KeepsFileOrderOrRefusesTheSecond) {
  const AssociationCase& c = GetParam();
  const test_support::TemporaryFolder dir;
  const std::string path = dir.Write(
      "associations.otl", "<outline>\n<dimension name=\"D\">" + c.members + "</dimension>\n" +
                              AttributeDimensions(c.attribute_dimensions) + "</outline>");
  LoadError error;
  const auto outline = olap::LoadOutlineFile(path, error);
  if (!c.message.empty()) {
    EXPECT_EQ(outline, nullptr);
    EXPECT_EQ(error.message, path + ":" + c.message);
    return;
  }
  // Has to be an ASSERT: the lines below dereference the outline.
  ASSERT_NE(outline, nullptr) << error.message;
  EXPECT_EQ(Names(*outline, "M"), c.of_m);
  if (!c.of_n.empty()) {
    EXPECT_EQ(Names(*outline, "N"), c.of_n);
  }
}

// The label becomes part of the test's name, so it must be unique among the cases and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Outline, AssociationTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Enough associations to be looked up by several threads: the failure first
// in the file is reported, whichever thread found it.
struct ManyMembersCase {
  const char* label;
  int wrong_dimension_at;  // -1: none
  int wrong_value_at;
  std::string message;
  // The order of the numbers has no effect, since the test only looks up whether a member is among
  // them.
  std::vector<int> twice_at = {};  // members with a second association with Color
};

void PrintTo(const ManyMembersCase& c, std::ostream* out) {
  *out << c.label;
}

class ManyMembersTest : public testing::TestWithParam<ManyMembersCase> {};

TEST_P(ManyMembersTest, ReportsTheFirstFailureInTheFile) {
  constexpr int kMembers = 70'000;
  const ManyMembersCase& c = GetParam();
  std::string document = "<outline>\n<dimension name=\"D\">\n";
  for (int i = 0; i < kMembers; ++i) {
    // A member with the wrong dimension keeps a proper value and the other way round, so each such
    // member has a single fault and a single possible message.
    const char* dimension = i == c.wrong_dimension_at ? "Colour" : "Color";
    const char* value = i == c.wrong_value_at ? "Green" : i % 2 == 0 ? "Red" : "Blue";
    document += "<member name=\"m" + std::to_string(i) + "\">" + Association(dimension, value);
    // The second association gets a line of its own, 4 + 2i for the first member that has one:
    // 60004 for m30000. It adds a line, so members after it stand one line lower.
    if (std::find(c.twice_at.begin(), c.twice_at.end(), i) != c.twice_at.end()) {
      document += Association("Color", value);
    }
    document += "</member>\n";
  }
  // Color is declared after D, so every association names a dimension that the reader has not met
  // yet.
  document +=
      "</dimension>\n<dimension name=\"Color\" category=\"attribute\"><member "
      "name=\"Red\"/><member name=\"Blue\"/></dimension>\n</outline>\n";
  const test_support::TemporaryFolder dir;
  const std::string path = dir.Write("many.otl", document);
  LoadError error;
  const auto outline = olap::LoadOutlineFile(path, error);
  if (!c.message.empty()) {
    EXPECT_EQ(outline, nullptr);
    EXPECT_EQ(error.message, path + ":" + c.message);
    return;
  }
  ASSERT_NE(outline, nullptr) << error.message;
  // The first two members, the last, and the two on either side of a quarter of the 70,000.
  // Neighbours have different colours, so an association given to the member next to its own would
  // show.
  for (const int i : {0, 1, 17'499, 17'500, 69'999}) {
    const std::vector<std::string> expected = {i % 2 == 0 ? "Red" : "Blue"};
    EXPECT_EQ(Names(*outline, ("m" + std::to_string(i)).c_str()), expected) << i;
  }
}

// The second and third cases swap the two faults between m20000 and m60000, and m20000 is reported
// both times: the place in the file decides, not the kind of fault. The last case lists 65,000
// first, yet m30000 must be the one named.
const ManyMembersCase kManyMembersCases[] = {
    {"Valid", -1, -1, ""},
    {"WrongValueBeforeAWrongDimension", 60'000, 20'000,
     "40003:23: <attribute> of member \"m20000\" names \"Green\", which is not a member of "
     "attribute dimension \"Color\""},
    {"WrongDimensionBeforeAWrongValue", 20'000, 60'000,
     "40003:23: <attribute> of member \"m20000\" names dimension \"Colour\", which is not a "
     "dimension of this outline"},
    {"SecondAssociationsFarApart",
     -1,
     -1,
     "60004:1: member \"m30000\" has a second association with attribute dimension \"Color\": a "
     "member has at most one per attribute dimension",
     {65'000, 30'000, 40'000}},
};

INSTANTIATE_TEST_SUITE_P(Outline, ManyMembersTest, testing::ValuesIn(kManyMembersCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
