// The UDA rows and the attribute rows of a matched member.
#include "src/compare/uda_attribute_comparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/olap/olap_test_seam.h"
#include "src/compare/change_texts.h"
#include "tests/src/compare/engine_run.h"

namespace compare::testing {
namespace {

constexpr const char* kAttributeDimensions = R"(
  <dimension name="Color" category="attribute"><member name="Red"/><member name="Blue"/></dimension>
  <dimension name="Size" category="attribute"><member name="Small"/><member name="Big"/></dimension>
  <dimension name="Pkg" category="attribute"><member name="Can"/></dimension>)";

// Measures > Sales carrying `sales_elements`, then attribute dimensions for
// it to be associated with.
std::string Outline(const std::string& sales_elements, const char* attribute_dimensions) {
  return R"(<dimension name="Measures"><member name="Sales">)" + sales_elements +
         "</member></dimension>" + attribute_dimensions;
}

struct ListCase {
  const char* name;
  std::string original_sales;
  std::string modified_sales;
  std::vector<std::string> sales_rows;
  // The n-th OlapGetNextItem call fails (0: none).
  int failing_item_call = 0;
  const char* modified_attribute_dimensions = kAttributeDimensions;
  friend void PrintTo(const ListCase& test, std::ostream* out) { *out << test.name; }
};

class MemberLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(MemberLists, WriteOneRowPerDifference) {
  const ListCase& test = GetParam();
  EngineRun engine(Outline(test.original_sales, kAttributeDimensions),
                   Outline(test.modified_sales, test.modified_attribute_dimensions));
  if (test.failing_item_call != 0) {
    OlapTestFailNthCall("OlapGetNextItem", test.failing_item_call, OLAP_STATUS_NO_MORE_ITEMS);
  }
  engine.WalkOriginal();
  // The rows of the dimension of Sales; the attribute dimensions may have
  // rows of their own.
  std::vector<std::string> rows;
  for (size_t i = 0; i < engine.sink.rows.size(); ++i) {
    if (engine.sink.row_dimensions[i] != "Measures") continue;
    EXPECT_EQ(engine.sink.rows[i].label, "Sales");
    rows.push_back(engine.sink.rows[i].text);
  }
  EXPECT_EQ(rows, test.sales_rows);
}

std::string NameOf(const ::testing::TestParamInfo<ListCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Udas, MemberLists,
    ::testing::Values(ListCase{"LetterCaseIgnored",
                               "<uda>A</uda><uda>B</uda>",
                               "<uda>b</uda><uda>C</uda>",
                               {"Removed UDA \"A\"", "Added UDA \"C\""}},
                      ListCase{"RepeatedUdaRemovedTwice",
                               "<uda>A</uda><uda>A</uda>",
                               "<uda>B</uda>",
                               {"Removed UDA \"A\"", "Removed UDA \"A\"", "Added UDA \"B\""}},
                      ListCase{"NoneOnEitherSide", "", "", {}},
                      ListCase{"OnlyInTheModifiedOutline",
                               "",
                               "<uda>New</uda><uda>Newer</uda>",
                               {"Added UDA \"New\"", "Added UDA \"Newer\""}},
                      // A UDA is not found inside a longer one: the test is for whole UDAs.
                      ListCase{"PartOfAnotherUda",
                               "<uda>Flow</uda>",
                               "<uda>Cash Flow</uda>",
                               {"Removed UDA \"Flow\"", "Added UDA \"Cash Flow\""}},
                      ListCase{"NonAsciiLetterCase", "<uda>Ärger</uda>", "<uda>ärger</uda>", {}},
                      // The second UDA of the original member cannot be read: its position
                      // stays empty, and an empty UDA occurs only where one is empty too.
                      ListCase{"FailedReadLeavesAnEmptyPosition",
                               "<uda>A</uda><uda>B</uda>",
                               "<uda>A</uda><uda>B</uda>",
                               {"Removed UDA \"\"", "Added UDA \"B\""},
                               2}),
    NameOf);

INSTANTIATE_TEST_SUITE_P(
    Attributes, MemberLists,
    ::testing::Values(
        ListCase{
            "ChangedRemovedAdded",
            R"(<attribute dimension="Color">Red</attribute><attribute dimension="Size">Small</attribute>)",
            R"(<attribute dimension="Color">Blue</attribute><attribute dimension="Pkg">Can</attribute>)",
            {"Changed Color Attribute\nOld Value: \"Red\"\nNew Value: \"Blue\"",
             "Removed Size Attribute \"Small\"", "Added Pkg Attribute \"Can\""}},
        // Attribute dimension names are matched exactly; member names are not.
        ListCase{
            "DimensionNamesDifferingInLetterCase",
            R"(<attribute dimension="Color">Red</attribute>)",
            R"(<attribute dimension="COLOR">RED</attribute>)",
            {"Removed Color Attribute \"Red\"", "Added COLOR Attribute \"RED\""},
            0,
            R"(<dimension name="COLOR" category="attribute"><member name="RED"/></dimension>)"},
        ListCase{
            "MemberNamesDifferingInLetterCase",
            R"(<attribute dimension="Color">Red</attribute>)",
            R"(<attribute dimension="Color">RED</attribute>)",
            {},
            0,
            R"(<dimension name="Color" category="attribute"><member name="RED"/></dimension>)"},
        ListCase{
            "OrderOfAssociationsDoesNotMatter",
            R"(<attribute dimension="Color">Red</attribute><attribute dimension="Size">Big</attribute>)",
            R"(<attribute dimension="Size">Big</attribute><attribute dimension="Color">Red</attribute>)",
            {}},
        ListCase{"NoneOnEitherSide", "", "", {}}),
    NameOf);

// Many associations on one member: each is still paired with the association
// of the same dimension, wherever it stands in the other list.
TEST(ManyAttributes, ArePairedByDimensionInAnyOrder) {
  std::string dimensions;
  std::string original;
  std::string modified;
  for (int i = 0; i < 20; ++i) {
    const std::string n = std::to_string(i);
    dimensions += "<dimension name=\"A" + n + "\" category=\"attribute\"><member name=\"V" + n +
                  "\"/><member name=\"W" + n + "\"/></dimension>";
    original += "<attribute dimension=\"A" + n + "\">V" + n + "</attribute>";
  }
  for (int i = 18; i >= 0; --i) {
    const std::string n = std::to_string(i);
    modified += "<attribute dimension=\"A" + n + "\">" + (i == 5 ? "W" : "V") + n + "</attribute>";
  }
  EngineRun engine(Outline(original, dimensions.c_str()), Outline(modified, dimensions.c_str()));
  engine.WalkOriginal();
  EXPECT_EQ(
      engine.sink.rows,
      (std::vector<Row>{{"Sales", "Changed A5 Attribute\nOld Value: \"V5\"\nNew Value: \"W5\""},
                        {"Sales", "Removed A19 Attribute \"V19\""}}));
}

}  // namespace
}  // namespace compare::testing
