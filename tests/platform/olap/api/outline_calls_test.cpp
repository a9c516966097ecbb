// The outline functions of the client API, on small outline files.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/olap/olap_api.h"
#include "platform/olap/olap_test_seam.h"
#include "tests/platform/olap/outline_fixture.h"

namespace {

using outline_test::ApiSession;
using outline_test::OpenedOutline;

// Reads a text from a fixed-width field. One that fills the field has no NUL at its end, so the
// search for it stops at the width.
std::string Field(const char* field, size_t width) {
  return std::string(field, strnlen(field, width));
}

// Returns the whole record by value, so that each caller compares its own copy. When the call is
// refused, the test fails with the interface's message.
OlapMemberInfo InfoOf(OlapHandle outline, OlapHandle member) {
  OlapMemberInfo info;
  EXPECT_EQ(OlapOtlGetMemberInfo(outline, member, &info), OLAP_OK) << OlapGetLastMessage();
  return info;
}

// The navigation calls answer 0 when there is no such member, and asking for the information of
// handle 0 is refused. Turning 0 into "(none)" makes a wrong step show up as a readable difference
// of names.
std::string NameOf(OlapHandle outline, OlapHandle member) {
  if (member == 0) return "(none)";
  const OlapMemberInfo info = InfoOf(outline, member);
  return Field(info.MemberName, sizeof info.MemberName);
}

// A member without an alias in the table gives OLAP_OK and an empty text, so an empty result here
// is an answer and not a failure. The table may be null or empty, which the alias tests use.
std::string AliasOf(OlapHandle outline, OlapHandle member, const char* table) {
  char alias[OLAP_ALIAS_SIZE];
  EXPECT_EQ(OlapOtlGetMemberAlias(outline, member, table, alias), OLAP_OK);
  return Field(alias, sizeof alias);
}

std::string FormulaOf(OlapHandle outline, OlapHandle member) {
  // The buffer starts full of 'x', so that a formula without its closing NUL would come out with a
  // tail of them.
  std::vector<char> formula(OLAP_FORMULA_SIZE, 'x');
  EXPECT_EQ(OlapOtlGetMemberFormula(outline, member, formula.data(), OLAP_FORMULA_SIZE), OLAP_OK);
  return Field(formula.data(), formula.size());
}

// One line per member in walk order (depth first, outline order), indented by
// generation, with everything the member information and text calls give.
std::string DescribeOutline(OlapHandle outline) {
  std::string text;
  // Stays 0 for an outline without dimensions; the walk then has nothing to do and the description
  // is empty, as the "Empty" document expects.
  OlapHandle first = 0;
  EXPECT_EQ(OlapOtlGetFirstMember(outline, &first), OLAP_OK);
  // A stack of members still to be described. Each member adds just its next sibling and its first
  // child, so none is reached twice.
  std::vector<OlapHandle> pending;
  if (first != 0) pending.push_back(first);
  while (!pending.empty()) {
    const OlapHandle member = pending.back();
    pending.pop_back();
    const OlapMemberInfo info = InfoOf(outline, member);
    // Two blanks per generation below the first, so a member of generation 3 is indented by 4. The
    // short marks such as "c" and "tbs" are followed by the bare codes, which the expected texts
    // spell out.
    text += std::string(2 * (info.Generation - 1), ' ') +
            Field(info.MemberName, sizeof info.MemberName) + " g" +
            std::to_string(info.Generation) + " l" + std::to_string(info.Level) + " c" +
            std::to_string(info.Consolidation) + " s" + std::to_string(info.StorageOption) + " tp" +
            std::to_string(info.TwoPass) + " ex" + std::to_string(info.Expense) + " tb" +
            std::to_string(info.TimeBalance) + " tbs" + std::to_string(info.TimeBalanceSkip) +
            " ds" + std::to_string(info.DimensionStorage) + " cat" +
            std::to_string(info.DimensionCategory) + " in " +
            Field(info.DimensionName, sizeof info.DimensionName);
    const std::string alias = AliasOf(outline, member, "Default");
    // Alias, formula and comment are added only when they are not empty, which keeps the expected
    // lines of plain members short.
    if (!alias.empty()) text += " alias=" + alias;
    const std::string formula = FormulaOf(outline, member);
    if (!formula.empty()) text += " formula=" + formula;
    const std::string comment = Field(info.Comment, sizeof info.Comment);
    if (!comment.empty()) text += " comment=" + comment;
    text += "\n";
    OlapHandle sibling = 0;
    EXPECT_EQ(OlapOtlGetNextSibling(outline, member, &sibling), OLAP_OK);
    // The sibling goes on the stack before the child, so the child is taken off first and the
    // whole branch is finished before the sibling's turn. For P with child C1 and sibling Q the
    // order is P, C1, Q.
    if (sibling != 0) pending.push_back(sibling);
    OlapHandle child = 0;
    EXPECT_EQ(OlapOtlGetChild(outline, member, &child), OLAP_OK);
    if (child != 0) pending.push_back(child);
  }
  return text;
}

// An outline document and the text that DescribeOutline must make of it, compared as a whole. The
// label ends the test's name.
struct ValidDocument {
  const char* label;
  const char* document;
  const char* expected;
};

void PrintTo(const ValidDocument& document, std::ostream* out) {
  *out << document.label;
}

class ValidDocumentTest : public testing::TestWithParam<ValidDocument> {};

// The folder, the session and the outline are declared in the order in which they need each other,
// and so are destroyed in reverse.
TEST_P(ValidDocumentTest, OpensAsThisTree) {
  const test_support::TemporaryFolder dir;
  const ApiSession session;
  const OpenedOutline outline(session, dir.Write("valid.otl", GetParam().document));
  ASSERT_EQ(outline.status(), OLAP_OK) << OlapGetLastMessage();
  EXPECT_EQ(DescribeOutline(outline.handle()), GetParam().expected);
}

// Codes can be read off by comparing the attributes with the expected text: Year with
// consolidation "~" gives c5 and "average" gives tb3, while a bare member has 0 throughout and its
// dimension ds1. Storage and category of the dimension are repeated for each member in it. A
// number in place of a label is taken as decimal, so "0007" gives ds7. Levels count up from the
// leaves: in the shared case A has l0, B above a leaf l1 and D l2.
const ValidDocument kValidDocuments[] = {
    {"Empty", R"(<?xml version="1.0" encoding="UTF-8"?><outline version="1"/>)", ""},
    {"Defaults", R"(<outline><dimension name="D"><member name="M"/></dimension></outline>)",
     "D g1 l1 c0 s0 tp0 ex0 tb0 tbs0 ds1 cat0 in D\n"
     "  M g2 l0 c0 s0 tp0 ex0 tb0 tbs0 ds1 cat0 in D\n"},
    {"EveryLabel",
     R"(<outline>
  <dimension name="Year" dimension-storage="dense" category="time" consolidation="~"
      storage="never" two-pass="true" expense="true" time-balance="average"
      time-balance-skip="both">
    <member name="Q" consolidation="%" storage="dynamic-calc" time-balance="last"
        time-balance-skip="zero"/>
    <member name="R" consolidation="/" storage="dynamic-calc-and-store" time-balance="first"
        time-balance-skip="missing"/>
    <member name="S" consolidation="*" storage="label"/>
    <member name="T" consolidation="-" storage="data"/>
  </dimension>
  <dimension name="A" category="accounts"/><dimension name="C" category="country"/>
  <dimension name="Ty" category="type"/><dimension name="CP" category="currency-partition"/>
  <dimension name="AC" category="attribute-calculations"/>
  <dimension name="N" category="none" dimension-storage="sparse"/>
</outline>)",
     "Year g1 l1 c5 s1 tp1 ex1 tb3 tbs3 ds0 cat2 in Year\n"
     "  Q g2 l0 c4 s5 tp0 ex0 tb2 tbs2 ds0 cat2 in Year\n"
     "  R g2 l0 c3 s4 tp0 ex0 tb1 tbs1 ds0 cat2 in Year\n"
     "  S g2 l0 c2 s2 tp0 ex0 tb0 tbs0 ds0 cat2 in Year\n"
     "  T g2 l0 c1 s0 tp0 ex0 tb0 tbs0 ds0 cat2 in Year\n"
     "A g1 l0 c0 s0 tp0 ex0 tb0 tbs0 ds1 cat1 in A\n"
     "C g1 l0 c0 s0 tp0 ex0 tb0 tbs0 ds1 cat3 in C\n"
     "Ty g1 l0 c0 s0 tp0 ex0 tb0 tbs0 ds1 cat4 in Ty\n"
     "CP g1 l0 c0 s0 tp0 ex0 tb0 tbs0 ds1 cat5 in CP\n"
     "AC g1 l0 c0 s0 tp0 ex0 tb0 tbs0 ds1 cat7 in AC\n"
     "N g1 l0 c0 s0 tp0 ex0 tb0 tbs0 ds1 cat0 in N\n"},
    {"DecimalCodes",
     R"(<outline><dimension name="D" category="32767" dimension-storage="0007">
  <member name="M" consolidation="9" storage="12" two-pass="2" expense="0" time-balance="30"
      time-balance-skip="32767"/></dimension></outline>)",
     "D g1 l1 c0 s0 tp0 ex0 tb0 tbs0 ds7 cat32767 in D\n"
     "  M g2 l0 c9 s12 tp2 ex0 tb30 tbs32767 ds7 cat32767 in D\n"},
    {"StorageCodeThreeIsShared",
     R"(<outline><dimension name="D"><member name="A"/><member name="B">
  <member name="A" storage="3" consolidation="1"/></member></dimension></outline>)",
     "D g1 l2 c0 s0 tp0 ex0 tb0 tbs0 ds1 cat0 in D\n"
     "  A g2 l0 c0 s0 tp0 ex0 tb0 tbs0 ds1 cat0 in D\n"
     "  B g2 l1 c0 s0 tp0 ex0 tb0 tbs0 ds1 cat0 in D\n"
     "    A g3 l0 c1 s3 tp0 ex0 tb0 tbs0 ds1 cat0 in D\n"},
    {"TextsTrimmedOrExact",
     "<outline><dimension name=\"D\">\n"
     "  <member name=\"M\">\n"
     "    <comment>  two\n  lines&#13;&#10;\tend </comment>\n"
     "    <alias>\n      Spaced alias\n    </alias>\n"
     "    <formula><![CDATA[\"A\" < \"B\";]]>\n</formula>\n"
     "  </member>\n"
     "</dimension></outline>",
     "D g1 l1 c0 s0 tp0 ex0 tb0 tbs0 ds1 cat0 in D\n"
     "  M g2 l0 c0 s0 tp0 ex0 tb0 tbs0 ds1 cat0 in D alias=Spaced alias formula=\"A\" < \"B\";\n"
     " comment=  two\n  lines\r\n\tend \n"},
    {"ChildElementsInAnyOrder",
     R"(<outline><dimension name="D"><member name="P"><member name="C1"/><comment>c</comment>
  <member name="C2"/><alias>a</alias><member name="C3"/></member></dimension></outline>)",
     "D g1 l2 c0 s0 tp0 ex0 tb0 tbs0 ds1 cat0 in D\n"
     "  P g2 l1 c0 s0 tp0 ex0 tb0 tbs0 ds1 cat0 in D alias=a comment=c\n"
     "    C1 g3 l0 c0 s0 tp0 ex0 tb0 tbs0 ds1 cat0 in D\n"
     "    C2 g3 l0 c0 s0 tp0 ex0 tb0 tbs0 ds1 cat0 in D\n"
     "    C3 g3 l0 c0 s0 tp0 ex0 tb0 tbs0 ds1 cat0 in D\n"},
};

// Builds names such as Outline/ValidDocumentTest.OpensAsThisTree/Defaults.
INSTANTIATE_TEST_SUITE_P(Outline, ValidDocumentTest, testing::ValuesIn(kValidDocuments),
                         [](const auto& info) { return std::string(info.param.label); });

// The example of the outline format, used by most tests below.
constexpr const char* kSample = R"(<?xml version="1.0" encoding="UTF-8"?>
<outline version="1">
  <dimension name="Year" dimension-storage="dense" category="time">
    <member name="Qtr1" consolidation="+">
      <alias table="Default">Quarter 1</alias>
      <alias table="Long">First quarter</alias>
      <member name="Jan"/>
      <member name="Feb"/>
    </member>
    <member name="Qtr2">
      <member name="Apr"><alias table="Long">Quarter 1</alias></member>
      <member name="jan" storage="shared" consolidation="~"/>
    </member>
    <member name="Qtr3"><member name="JAN" storage="shared"/></member>
  </dimension>
  <dimension name="Measures" dimension-storage="dense" category="accounts">
    <member name="Profit" storage="dynamic-calc" two-pass="true" time-balance="last">
      <formula>"Sales" - "COGS";</formula>
      <comment>Gross profit</comment>
      <uda>Flow</uda>
      <member name="Sales"><uda>Flow</uda></member>
      <uda>  Major </uda>
      <uda>flow</uda>
      <member name="COGS" consolidation="-" expense="true"/>
    </member>
  </dimension>
  <dimension name="Product" dimension-storage="sparse">
    <member name="Äpfel"><alias>Früchte</alias>
      <attribute dimension="Size">Small</attribute>
      <attribute dimension="caffeinated">  True </attribute>
    </member>
    <member name="Profit2" storage="shared"/>
  </dimension>
  <dimension name="Caffeinated" category="attribute" dimension-storage="sparse">
    <member name="True"/>
    <member name="False"/>
  </dimension>
  <dimension name="Size" category="attribute"><member name="Small"/></dimension>
  <dimension name="Other"><member name="Profit2"><alias>Quarter 1</alias></member></dimension>
</outline>
)";

// Opens kSample anew for each test. The document is built around near misses: "Jan" has shared
// occurrences spelled "jan" and "JAN", Profit2 is shared before its base appears, and "Quarter 1"
// is the alias of three members, of Qtr1 and Profit2 in the Default table and of Apr in the Long
// one.
class SampleOutlineTest : public testing::Test {
 protected:
  void SetUp() override {
    // Made here and not as a plain member because the file has to be written before it can be
    // opened.
    outline_ = std::make_unique<OpenedOutline>(session_, dir_.Write("Sample.otl", kSample));
    ASSERT_EQ(outline_->status(), OLAP_OK) << OlapGetLastMessage();
    handle_ = outline_->handle();
  }
  // Faults outlive the fixture, and the tests of the seam end with some still armed.
  void TearDown() override { OlapTestClearFaults(); }

  // A name that is not found still gives OLAP_OK, with the handle 0, so both the status and the
  // handle have to be checked.
  OlapHandle Find(const char* name) const {
    OlapHandle member = 0;
    EXPECT_EQ(OlapOtlFindMember(handle_, name, &member), OLAP_OK);
    EXPECT_NE(member, 0u) << name;
    return member;
  }
  // Takes one of the navigation calls as a function pointer, since they share the shape outline,
  // member, result. A 0 is returned as it is: it means there is no further member, and the tests
  // check for it.
  OlapHandle Step(OlapStatus (*step)(OlapHandle, OlapHandle, OlapHandle*), OlapHandle member) {
    OlapHandle next = 0;
    EXPECT_EQ(step(handle_, member, &next), OLAP_OK) << OlapGetLastMessage();
    return next;
  }

  test_support::TemporaryFolder dir_;
  ApiSession session_;
  // Declared after the session and so destroyed before it, while the context it was opened on is
  // still alive.
  std::unique_ptr<OpenedOutline> outline_;
  OlapHandle handle_ = 0;
};

TEST_F(SampleOutlineTest, NavigatesInOutlineOrder) {
  // OlapOtlGetFirstMember takes no member, so a lambda without captures brings it to the shape
  // that Step expects and drops the extra argument.
  const OlapHandle year =
      Step([](OlapHandle o, OlapHandle, OlapHandle* m) { return OlapOtlGetFirstMember(o, m); }, 0);
  EXPECT_EQ(NameOf(handle_, year), "Year");
  // A dimension is at the top and has no parent.
  EXPECT_EQ(Step(OlapOtlGetParent, year), 0u);
  const OlapHandle qtr1 = Step(OlapOtlGetChild, year);
  EXPECT_EQ(NameOf(handle_, qtr1), "Qtr1");
  EXPECT_EQ(Step(OlapOtlGetParent, qtr1), year);
  const OlapHandle jan = Step(OlapOtlGetChild, qtr1);
  // The member is reached once by walking and once by a name in other letter case, and the handles
  // are compared as numbers.
  EXPECT_EQ(jan, Find("jAN")) << "the same member always has the same handle";
  EXPECT_EQ(NameOf(handle_, Step(OlapOtlGetNextSibling, jan)), "Feb");
  EXPECT_EQ(Step(OlapOtlGetChild, jan), 0u);
  EXPECT_EQ(Step(OlapOtlGetNextSibling, Find("Feb")), 0u);
  EXPECT_EQ(NameOf(handle_, Step(OlapOtlGetNextSibling, qtr1)), "Qtr2");
  // The dimensions are siblings of one another, so walking on from Year leads to Measures without
  // a call of its own for dimensions.
  EXPECT_EQ(NameOf(handle_, Step(OlapOtlGetNextSibling, year)), "Measures");
  EXPECT_EQ(Step(OlapOtlGetNextSibling, Find("Other")), 0u);
}

TEST_F(SampleOutlineTest, SharedOccurrencesFollowTheirBaseInOutlineOrder) {
  const OlapHandle jan = Find("Jan");
  // The chain runs from the base to its first occurrence, from there to the next, and ends with 0.
  // The parents tell the occurrences apart.
  const OlapHandle under_qtr2 = Step(OlapOtlGetNextSharedMember, jan);
  EXPECT_EQ(NameOf(handle_, Step(OlapOtlGetParent, under_qtr2)), "Qtr2");
  const OlapHandle under_qtr3 = Step(OlapOtlGetNextSharedMember, under_qtr2);
  EXPECT_EQ(NameOf(handle_, Step(OlapOtlGetParent, under_qtr3)), "Qtr3");
  EXPECT_EQ(Step(OlapOtlGetNextSharedMember, under_qtr3), 0u);
  EXPECT_EQ(Step(OlapOtlGetNextSharedMember, Find("Feb")), 0u);
  // A base that comes after its occurrence in the file.
  const OlapHandle profit2 = Find("Profit2");
  const OlapHandle occurrence = Step(OlapOtlGetNextSharedMember, profit2);
  EXPECT_EQ(NameOf(handle_, Step(OlapOtlGetParent, occurrence)), "Product");
  EXPECT_EQ(Step(OlapOtlGetNextSharedMember, occurrence), 0u);
}

TEST_F(SampleOutlineTest, SharedMemberInfoIsItsOwnPlaceWithItsBaseProperties) {
  // Profit2's base stands in "Other", after its occurrence.
  const OlapHandle occurrence = Step(OlapOtlGetNextSharedMember, Find("Profit2"));
  const OlapMemberInfo info = InfoOf(handle_, occurrence);
  EXPECT_EQ(Field(info.MemberName, 320), "Profit2");
  // Generation, storage code and dimension belong to the place where the occurrence stands,
  // whereas the alias is written only at the base.
  EXPECT_EQ(info.Generation, 2);
  EXPECT_EQ(info.StorageOption, 3);
  EXPECT_EQ(Field(info.DimensionName, 320), "Product");
  EXPECT_EQ(AliasOf(handle_, occurrence, "Default"), "Quarter 1");

  const OlapHandle jan_under_qtr2 = Step(OlapOtlGetNextSharedMember, Find("Jan"));
  const OlapMemberInfo shared = InfoOf(handle_, jan_under_qtr2);
  // The name is in the spelling of the occurrence and not that of the base, and the consolidation
  // is its own "~", code 5.
  EXPECT_EQ(Field(shared.MemberName, 320), "jan");
  EXPECT_EQ(shared.Generation, 3);
  EXPECT_EQ(shared.Consolidation, 5);
  EXPECT_EQ(shared.StorageOption, 3);
  // Set to -1, so that the zeros expected below must have been written by the calls.
  int16_t count = -1;
  const OlapHandle* attributes = nullptr;
  EXPECT_EQ(OlapOtlGetUserAttributes(handle_, jan_under_qtr2, &count), OLAP_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(OlapOtlGetAssociatedAttributes(handle_, jan_under_qtr2, &count, &attributes), OLAP_OK);
  EXPECT_EQ(count, 0);
}

// The engine reads members into one record after another; nothing of the
// member before may show through.
TEST_F(SampleOutlineTest, OneRecordReadAgainHoldsOnlyTheLastMember) {
  OlapMemberInfo info;
  // Filled with 'x' first, so that a field the call does not write would be noticed too.
  std::memset(&info, 'x', sizeof info);
  // Profit has a comment, two-pass 1, a time balance and a storage code other than 0. Jan has none
  // of these, so the empty and zero values expected after the second call show that the first
  // member was cleared away.
  ASSERT_EQ(OlapOtlGetMemberInfo(handle_, Find("Profit"), &info), OLAP_OK);
  EXPECT_EQ(Field(info.Comment, sizeof info.Comment), "Gross profit");
  ASSERT_EQ(OlapOtlGetMemberInfo(handle_, Find("Jan"), &info), OLAP_OK);
  EXPECT_EQ(Field(info.MemberName, sizeof info.MemberName), "Jan");
  EXPECT_EQ(Field(info.Comment, sizeof info.Comment), "");
  EXPECT_EQ(Field(info.DimensionName, sizeof info.DimensionName), "Year");
  EXPECT_EQ(info.Level, 0);
  EXPECT_EQ(info.Generation, 3);
  EXPECT_EQ(info.TwoPass, 0);
  EXPECT_EQ(info.TimeBalance, 0);
  EXPECT_EQ(info.StorageOption, 0);
  EXPECT_EQ(info.DimensionStorage, 0);
  EXPECT_EQ(info.DimensionCategory, 2);
}

// The base X sets each of its properties to something other than the default and stands in a
// dimension with another category and storage than the occurrence x. Each value read from x
// therefore tells where it was taken from.
TEST(SharedMemberInfo, CarriesTheBaseTextsAndCodes) {
  const test_support::TemporaryFolder dir;
  const ApiSession session;
  const OpenedOutline outline(session, dir.Write("s.otl", R"(<outline>
<dimension name="D" dimension-storage="dense" category="accounts">
  <member name="P"><member name="x" storage="shared" consolidation="-"/></member>
  <member name="Q"/>
</dimension>
<dimension name="E" category="time">
  <member name="X" storage="never" two-pass="true" expense="true" time-balance="first"
      time-balance-skip="zero" consolidation="*">
    <alias>Ex</alias><formula>f;</formula><comment>note</comment><uda>U</uda>
  </member>
</dimension></outline>)"));
  ASSERT_EQ(outline.status(), OLAP_OK) << OlapGetLastMessage();
  OlapHandle base = 0;
  OlapHandle occurrence = 0;
  // The occurrence "x" stands earlier in the file, but the search must pass it by and give the
  // base.
  ASSERT_EQ(OlapOtlFindMember(outline.handle(), "X", &base), OLAP_OK);
  ASSERT_EQ(OlapOtlGetNextSharedMember(outline.handle(), base, &occurrence), OLAP_OK);
  const OlapMemberInfo info = InfoOf(outline.handle(), occurrence);
  EXPECT_EQ(Field(info.MemberName, 320), "x");
  EXPECT_EQ(info.Generation, 3);
  // The occurrence has its own "-", code 1; the base's "*" would be 2.
  EXPECT_EQ(info.Consolidation, 1);
  // 3 marks a shared occurrence and stands in place of the base's own storage, "never", which is
  // 1.
  EXPECT_EQ(info.StorageOption, 3);
  // From here to the time balance skip the values come from the base, since the occurrence sets
  // none of them.
  EXPECT_EQ(info.TwoPass, 1);
  EXPECT_EQ(info.Expense, 1);
  EXPECT_EQ(info.TimeBalance, 1);
  EXPECT_EQ(info.TimeBalanceSkip, 2);
  EXPECT_EQ(info.DimensionStorage, 0) << "of the dimension in which the occurrence stands";
  // 1 is accounts, the category of D; the base's dimension is of category time, which would be 2.
  EXPECT_EQ(info.DimensionCategory, 1);
  EXPECT_EQ(Field(info.DimensionName, 320), "D");
  EXPECT_EQ(Field(info.Comment, 1024), "note");
  EXPECT_EQ(AliasOf(outline.handle(), occurrence, "Default"), "Ex");
  EXPECT_EQ(FormulaOf(outline.handle(), occurrence), "f;");
  int16_t count = -1;
  // The base has the attribute "U", but unlike its texts this is not handed on to the occurrence.
  EXPECT_EQ(OlapOtlGetUserAttributes(outline.handle(), occurrence, &count), OLAP_OK);
  EXPECT_EQ(count, 0);
}

// One search, by name or by alias, and the member it must give. The kind chooses the function that
// is called.
struct Lookup {
  enum Kind { kName, kAlias } kind;
  const char* text;
  const char* table;  // aliases only; nullptr passes NULL
  // In the member's own spelling, as the outline has it and not as it was searched for; null when
  // nothing may be found.
  const char* expected;
};

TEST_F(SampleOutlineTest, FindsByNameAndAliasWithoutRegardToLetterCase) {
  // An empty or null table searches further than Default: "first QUARTER" stands only in the Long
  // table and is found with "", but not with "Default". Two members have "Quarter 1" in Default,
  // and Qtr1, which comes first in the outline, is the answer. A member's name is not an alias,
  // nor is an alias a name, and the beginning of a name is not enough.
  const Lookup lookups[] = {
      {Lookup::kName, "Qtr1", nullptr, "Qtr1"},
      {Lookup::kName, "QTR1", nullptr, "Qtr1"},
      {Lookup::kName, "äPFEL", nullptr, "Äpfel"},
      {Lookup::kName, "jan", nullptr, "Jan"},  // the base, not an occurrence
      {Lookup::kName, "Profit2", nullptr, "Profit2"},
      {Lookup::kName, "Quarter 1", nullptr, nullptr},
      {Lookup::kName, "", nullptr, nullptr},
      {Lookup::kName, "Qtr", nullptr, nullptr},
      {Lookup::kName, "Ã", nullptr, nullptr},  // not UTF-8
      {Lookup::kAlias, "quarter 1", "", "Qtr1"},
      {Lookup::kAlias, "quarter 1", nullptr, "Qtr1"},
      {Lookup::kAlias, "Quarter 1", "Long", "Apr"},
      {Lookup::kAlias, "QUARTER 1", "long", "Apr"},
      {Lookup::kAlias, "Quarter 1", "Default", "Qtr1"},
      {Lookup::kAlias, "first QUARTER", "", "Qtr1"},
      {Lookup::kAlias, "First quarter", "Default", nullptr},
      {Lookup::kAlias, "FRÜCHTE", "", "Äpfel"},
      {Lookup::kAlias, "früchte", "Default", "Äpfel"},
      {Lookup::kAlias, "Quarter 1", "Nonexistent", nullptr},
      {Lookup::kAlias, "Qtr1", "", nullptr},
  };
  for (const Lookup& lookup : lookups) {
    // A null table is spelled out, because adding a null pointer to a string is undefined.
    SCOPED_TRACE(std::string(lookup.text) + " in " + (lookup.table ? lookup.table : "(null)"));
    // Not 0, so that a search without a result has to write the 0 itself.
    OlapHandle member = 7;
    const OlapStatus status = lookup.kind == Lookup::kName
                                  ? OlapOtlFindMember(handle_, lookup.text, &member)
                                  : OlapOtlFindAlias(handle_, lookup.text, lookup.table, &member);
    // Finding nothing is not an error: the status is the same for both outcomes and the handle
    // tells them apart.
    EXPECT_EQ(status, OLAP_OK);
    if (lookup.expected == nullptr) {
      EXPECT_EQ(member, 0u);
    } else {
      EXPECT_EQ(NameOf(handle_, member), lookup.expected);
    }
  }
}

// The engine looks members up in the outline order of the other outline;
// a shared occurrence next in line is never the answer, its base is.
TEST_F(SampleOutlineTest, FindsByNameInOutlineOrder) {
  // The dimension is part of the answer, because it tells the base of Profit2 in Other from its
  // occurrence in Product.
  struct OrderedLookup {
    const char* text;
    const char* name;
    const char* dimension;
  };
  // The first rows follow the outline, so that after Apr and after Qtr3 the next member in line is
  // a shared occurrence of the very name asked for. The later rows jump ahead, ask for Feb twice
  // and go back to Jan and Year, so the answer may not depend on where the last search ended.
  const OrderedLookup lookups[] = {
      {"Qtr2", "Qtr2", "Year"},
      {"APR", "Apr", "Year"},
      {"jan", "Jan", "Year"},
      {"Qtr3", "Qtr3", "Year"},
      {"JAN", "Jan", "Year"},
      {"Measures", "Measures", "Measures"},
      {"Feb", "Feb", "Year"},
      {"Feb", "Feb", "Year"},
      {"Jan", "Jan", "Year"},
      {"Profit2", "Profit2", "Other"},
      {"Other", "Other", "Other"},
      {"Year", "Year", "Year"},
      {"Caffeinated", "Caffeinated", "Caffeinated"},
  };
  for (const OrderedLookup& lookup : lookups) {
    SCOPED_TRACE(lookup.text);
    OlapHandle member = 0;
    ASSERT_EQ(OlapOtlFindMember(handle_, lookup.text, &member), OLAP_OK);
    const OlapMemberInfo info = InfoOf(handle_, member);
    EXPECT_EQ(Field(info.MemberName, sizeof info.MemberName), lookup.name);
    EXPECT_EQ(Field(info.DimensionName, sizeof info.DimensionName), lookup.dimension);
    // 3 is the storage code of a shared occurrence, so the member found must be a base.
    EXPECT_NE(info.StorageOption, 3);
  }
}

// Null, "" and "Default" give the same alias here. A table that does not exist, or in which the
// member has no entry, gives an empty text and no error.
TEST_F(SampleOutlineTest, GivesAliasesByTable) {
  const OlapHandle qtr1 = Find("Qtr1");
  EXPECT_EQ(AliasOf(handle_, qtr1, "Default"), "Quarter 1");
  EXPECT_EQ(AliasOf(handle_, qtr1, ""), "Quarter 1");
  EXPECT_EQ(AliasOf(handle_, qtr1, nullptr), "Quarter 1");
  EXPECT_EQ(AliasOf(handle_, qtr1, "LONG"), "First quarter");
  EXPECT_EQ(AliasOf(handle_, qtr1, "Nonexistent"), "");
  EXPECT_EQ(AliasOf(handle_, Find("Apr"), "Default"), "");
}

// The call on the outline gives only the count; the items are left on the context with which the
// outline was opened and are fetched from there. That is why both handles are needed.
std::vector<std::string> UdasOf(OlapHandle context, OlapHandle outline, OlapHandle member) {
  int16_t count = -1;
  EXPECT_EQ(OlapOtlGetUserAttributes(outline, member, &count), OLAP_OK);
  std::vector<std::string> udas;
  for (int16_t i = 0; i < count; ++i) {
    std::array<char, OLAP_UDA_SIZE> item;
    EXPECT_EQ(OlapGetNextItem(context, OLAP_ITEM_UDA, item.data()), OLAP_OK);
    udas.push_back(Field(item.data(), item.size()));
  }
  // One read more than the count promised, to make sure that count and list agree and that nothing
  // is left for the next caller.
  std::array<char, OLAP_UDA_SIZE> beyond;
  EXPECT_EQ(OlapGetNextItem(context, OLAP_ITEM_UDA, beyond.data()), OLAP_STATUS_NO_MORE_ITEMS);
  return udas;
}

// Profit's attributes stand between its child members in the file. They come out trimmed, in file
// order, and "Flow" and "flow" are both kept, as letter case makes them two.
TEST_F(SampleOutlineTest, UdasComeInFileOrderOnTheOpeningContext) {
  EXPECT_EQ(UdasOf(session_.context(), handle_, Find("Profit")),
            (std::vector<std::string>{"Flow", "Major", "flow"}));
  EXPECT_EQ(UdasOf(session_.context(), handle_, Find("Sales")), std::vector<std::string>{"Flow"});
  // After two members with attributes, one without must give an empty list and nothing left over
  // from them.
  EXPECT_EQ(UdasOf(session_.context(), handle_, Find("COGS")), std::vector<std::string>{});
}

TEST_F(SampleOutlineTest, AssociatedAttributesComeInFileOrder) {
  int16_t count = -1;
  const OlapHandle* members = nullptr;
  // The attribute elements refer to their dimension in any letter case and their text is trimmed:
  // "caffeinated" with "  True " leads to the member True of Caffeinated.
  ASSERT_EQ(OlapOtlGetAssociatedAttributes(handle_, Find("Äpfel"), &count, &members), OLAP_OK);
  // An ASSERT, since the two elements are read from the array right after it.
  ASSERT_EQ(count, 2);
  // Small comes first because its element does, although the dimension Size stands after
  // Caffeinated in the outline.
  EXPECT_EQ(members[0], Find("Small"));
  EXPECT_EQ(members[1], Find("True"));
  const OlapMemberInfo info = InfoOf(handle_, members[1]);
  EXPECT_EQ(Field(info.DimensionName, 320), "Caffeinated");
  EXPECT_EQ(OlapOtlGetAssociatedAttributes(handle_, Find("Jan"), &count, &members), OLAP_OK);
  EXPECT_EQ(count, 0);
}

TEST_F(SampleOutlineTest, FormulaNeedsRoomForItsNul) {
  const OlapHandle profit = Find("Profit");
  const std::string formula = "\"Sales\" - \"COGS\";";
  // The formula has 17 characters, so this buffer has 19: room for the text, its NUL and one more
  // byte that must stay '#'.
  std::vector<char> buffer(formula.size() + 2, '#');
  // A size of 17 holds the text but not the NUL and must be refused, without writing a shortened
  // formula; the buffer is compared as a whole below.
  EXPECT_EQ(OlapOtlGetMemberFormula(handle_, profit, buffer.data(), formula.size()),
            OLAP_STATUS_BUFFER_TOO_SMALL);
  EXPECT_NE(std::string(OlapGetLastMessage()).find("Profit"), std::string::npos);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string(formula.size() + 2, '#'));
  // 18 is the smallest size that is enough.
  ASSERT_EQ(OlapOtlGetMemberFormula(handle_, profit, buffer.data(), formula.size() + 1), OLAP_OK);
  EXPECT_EQ(std::string(buffer.data()), formula);
  EXPECT_EQ(buffer.back(), '#');
  char none[1] = {'#'};
  // Without a formula there is still the NUL to write, so one byte is enough here and none is too
  // few.
  EXPECT_EQ(OlapOtlGetMemberFormula(handle_, Find("Jan"), none, 1), OLAP_OK);
  EXPECT_EQ(none[0], '\0');
  EXPECT_EQ(OlapOtlGetMemberFormula(handle_, Find("Jan"), none, 0), OLAP_STATUS_BUFFER_TOO_SMALL);
}

// 80 characters of 4 bytes each are 320 bytes, which is just what the alias buffer holds, so the
// text ends without a NUL. Callers have to read the field by its width.
TEST_F(SampleOutlineTest, AnAliasOfEightyWideCharactersFillsTheWholeBuffer) {
  const std::string wide(80, 'x');
  std::string alias_text;
  for (int i = 0; i < 80; ++i) alias_text += "\xF0\x9F\x98\x80";  // U+1F600, 4 bytes
  const OpenedOutline wide_outline(
      session_, dir_.Write("wide.otl", "<outline><dimension name=\"" + wide + "\"><alias>" +
                                           alias_text + "</alias></dimension></outline>"));
  ASSERT_EQ(wide_outline.status(), OLAP_OK) << OlapGetLastMessage();
  OlapHandle dimension = 0;
  ASSERT_EQ(OlapOtlGetFirstMember(wide_outline.handle(), &dimension), OLAP_OK);
  // One byte longer than the interface is told to expect, to catch a NUL written past the end.
  std::array<char, OLAP_ALIAS_SIZE + 1> buffer;
  buffer.fill('#');
  ASSERT_EQ(OlapOtlGetMemberAlias(wide_outline.handle(), dimension, "Default", buffer.data()),
            OLAP_OK);
  // Built with an explicit length, because there is no NUL at which the string could end.
  EXPECT_EQ(std::string(buffer.data(), OLAP_ALIAS_SIZE), alias_text);
  EXPECT_EQ(buffer.back(), '#');
  EXPECT_EQ(NameOf(wide_outline.handle(), dimension), wide);
}

// Every call that takes a member, with that member, an outline and out-variables.
struct MemberCall {
  const char* function;
  // With null_out set, the adapter passes null in place of the variable for the result, which must
  // be refused as an argument.
  OlapStatus (*call)(OlapHandle outline, OlapHandle member, bool null_out);
};

// Lambdas without captures convert to the plain function pointer in MemberCall. The table lets two
// tests run the same bad handles through each function; a new function that takes a member belongs
// here too.
const MemberCall kMemberCalls[] = {
    {"OlapOtlGetChild",
     [](OlapHandle o, OlapHandle m, bool null_out) {
       OlapHandle out;
       return OlapOtlGetChild(o, m, null_out ? nullptr : &out);
     }},
    {"OlapOtlGetNextSibling",
     [](OlapHandle o, OlapHandle m, bool null_out) {
       OlapHandle out;
       return OlapOtlGetNextSibling(o, m, null_out ? nullptr : &out);
     }},
    {"OlapOtlGetParent",
     [](OlapHandle o, OlapHandle m, bool null_out) {
       OlapHandle out;
       return OlapOtlGetParent(o, m, null_out ? nullptr : &out);
     }},
    {"OlapOtlGetNextSharedMember",
     [](OlapHandle o, OlapHandle m, bool null_out) {
       OlapHandle out;
       return OlapOtlGetNextSharedMember(o, m, null_out ? nullptr : &out);
     }},
    {"OlapOtlGetMemberInfo",
     [](OlapHandle o, OlapHandle m, bool null_out) {
       OlapMemberInfo info;
       return OlapOtlGetMemberInfo(o, m, null_out ? nullptr : &info);
     }},
    {"OlapOtlGetMemberAlias",
     [](OlapHandle o, OlapHandle m, bool null_out) {
       char alias[OLAP_ALIAS_SIZE];
       return OlapOtlGetMemberAlias(o, m, "Default", null_out ? nullptr : alias);
     }},
    {"OlapOtlGetMemberFormula",
     [](OlapHandle o, OlapHandle m, bool null_out) {
       // Enough for the members this table is used with: Jan has no formula, so only the NUL is
       // written.
       char formula[64];
       return OlapOtlGetMemberFormula(o, m, null_out ? nullptr : formula, sizeof formula);
     }},
    {"OlapOtlGetUserAttributes",
     [](OlapHandle o, OlapHandle m, bool null_out) {
       int16_t count;
       return OlapOtlGetUserAttributes(o, m, null_out ? nullptr : &count);
     }},
    {"OlapOtlGetAssociatedAttributes",
     [](OlapHandle o, OlapHandle m, bool null_out) {
       // The count is given in either case; for this function it is the pointer to the members
       // that goes missing.
       int16_t count;
       const OlapHandle* members;
       return OlapOtlGetAssociatedAttributes(o, m, &count, null_out ? nullptr : &members);
     }},
};

TEST_F(SampleOutlineTest, RefusesHandlesThatAreNotItsOwnAndMissingOutVariables) {
  // Opened from the same text, so it has a Jan as well. The two handles must differ, or a handle
  // from the wrong outline could not be recognized.
  const OpenedOutline other(session_, dir_.Write("other.otl", kSample));
  ASSERT_EQ(other.status(), OLAP_OK);
  OlapHandle others_member = 0;
  ASSERT_EQ(OlapOtlFindMember(other.handle(), "Jan", &others_member), OLAP_OK);
  const OlapHandle jan = Find("Jan");
  ASSERT_NE(others_member, jan);
  for (const MemberCall& call : kMemberCalls) {
    SCOPED_TRACE(call.function);
    // First the good call, so that the refusals after it come from the one argument that was
    // changed.
    EXPECT_EQ(call.call(handle_, jan, false), OLAP_OK);
    // No member, a member of the other outline, a number far from a real handle and the largest
    // value.
    for (const OlapHandle bad_member :
         {OlapHandle{0}, others_member, jan + 100000, ~OlapHandle{0}}) {
      EXPECT_EQ(call.call(handle_, bad_member, false), OLAP_STATUS_BAD_HANDLE);
      // The message has to name the function that was called, so that a log line can be traced to
      // its call.
      EXPECT_NE(std::string(OlapGetLastMessage()).find(call.function), std::string::npos);
    }
    // The context is a live handle, but not one of an outline. The member is valid in each of
    // these calls.
    for (const OlapHandle bad_outline : {OlapHandle{0}, session_.context(), handle_ + 1}) {
      EXPECT_EQ(call.call(bad_outline, jan, false), OLAP_STATUS_BAD_HANDLE);
    }
    EXPECT_EQ(call.call(handle_, jan, true), OLAP_STATUS_INVALID_ARGUMENT);
  }
  // The functions whose arguments do not fit the table are checked one by one.
  OlapHandle found = 0;
  EXPECT_EQ(OlapOtlFindMember(handle_, nullptr, &found), OLAP_STATUS_INVALID_ARGUMENT);
  EXPECT_EQ(OlapOtlFindMember(handle_, "Jan", nullptr), OLAP_STATUS_INVALID_ARGUMENT);
  EXPECT_EQ(OlapOtlFindAlias(handle_, nullptr, "", &found), OLAP_STATUS_INVALID_ARGUMENT);
  EXPECT_EQ(OlapOtlGetFirstMember(handle_, nullptr), OLAP_STATUS_INVALID_ARGUMENT);
}

TEST_F(SampleOutlineTest, AClosedOutlineRefusesEveryCall) {
  const OlapHandle jan = Find("Jan");
  ASSERT_EQ(OlapOtlCloseOutline(handle_), OLAP_OK);
  // The member handle was good until the outline was closed, and it must end with it.
  for (const MemberCall& call : kMemberCalls) {
    SCOPED_TRACE(call.function);
    EXPECT_EQ(call.call(handle_, jan, false), OLAP_STATUS_BAD_HANDLE);
  }
  // Starts at 7, so the 0 below shows that the refused call cleared the result.
  OlapHandle member = 7;
  EXPECT_EQ(OlapOtlGetFirstMember(handle_, &member), OLAP_STATUS_BAD_HANDLE);
  EXPECT_EQ(member, 0u);
  EXPECT_EQ(OlapOtlFindMember(handle_, "Jan", &member), OLAP_STATUS_BAD_HANDLE);
  EXPECT_EQ(OlapOtlFindAlias(handle_, "Quarter 1", "", &member), OLAP_STATUS_BAD_HANDLE);
  // Closing a second time is refused like any other call on a closed outline.
  EXPECT_EQ(OlapOtlCloseOutline(handle_), OLAP_STATUS_BAD_HANDLE);

  // A new outline in the same place hands out other handles.
  const OpenedOutline reopened(session_, dir_.Write("Sample.otl", kSample));
  ASSERT_EQ(reopened.status(), OLAP_OK);
  EXPECT_NE(reopened.handle(), handle_);
  OlapMemberInfo info;
  // The file is the same and so is the member's place in it, yet the old handle must not reach
  // into the new outline.
  EXPECT_EQ(OlapOtlGetMemberInfo(reopened.handle(), jan, &info), OLAP_STATUS_BAD_HANDLE);
  handle_ = 0;
}

// Attribute lists are left on the context that opened the outline, so they cannot be given once
// that context is gone, even though the outline itself is still open.
TEST(OutlineContext, UdasNeedTheOpeningContextAlive) {
  const test_support::TemporaryFolder dir;
  // Held by a pointer so that it can be ended in the middle of the test.
  auto session = std::make_unique<ApiSession>();
  OlapHandle outline = 0;
  // Opened directly on the session, with the plain handle, because the outline has to be closed by
  // hand after the session has ended.
  ASSERT_EQ(session->Open(dir.Write("s.otl", kSample), outline), OLAP_OK);
  OlapHandle profit = 0;
  ASSERT_EQ(OlapOtlFindMember(outline, "Profit", &profit), OLAP_OK);
  int16_t count = 0;
  // Works while the context lives, which shows that the refusal below comes from its end.
  ASSERT_EQ(OlapOtlGetUserAttributes(outline, profit, &count), OLAP_OK);
  session.reset();  // terminates the instance and with it the context
  EXPECT_EQ(OlapOtlGetUserAttributes(outline, profit, &count), OLAP_STATUS_BAD_HANDLE);
  EXPECT_NE(std::string(OlapGetLastMessage()).find("context"), std::string::npos);
  // The outline does not end with its context and still has to be closed by itself.
  EXPECT_EQ(OlapOtlCloseOutline(outline), OLAP_OK);
}

TEST_F(SampleOutlineTest, TheTestSeamFailsChosenCalls) {
  OlapHandle member = 0;
  // The 2 counts calls from here on: the first succeeds, the second gives the chosen status, and
  // the third succeeds again because the fault is used up. The status is passed through as it is,
  // so any number will do.
  OlapTestFailNthCall("OlapOtlFindMember", 2, 4242);
  EXPECT_EQ(OlapOtlFindMember(handle_, "Jan", &member), OLAP_OK);
  EXPECT_EQ(OlapOtlFindMember(handle_, "Jan", &member), 4242);
  EXPECT_NE(std::string(OlapGetLastMessage()).find("OlapOtlFindMember"), std::string::npos);
  EXPECT_EQ(OlapOtlFindMember(handle_, "Jan", &member), OLAP_OK);

  // This kind of fault is not used up, and it holds for the named function alone, as the call for
  // the next sibling shows.
  OlapTestFailEveryCall("OlapOtlGetChild", 77);
  OlapHandle child = 0;
  EXPECT_EQ(OlapOtlGetChild(handle_, member, &child), 77);
  EXPECT_EQ(OlapOtlGetChild(handle_, member, &child), 77);
  EXPECT_EQ(OlapOtlGetNextSibling(handle_, member, &child), OLAP_OK);

  OlapTestFailEveryCall("OlapOtlOpenOutline", 5);
  OlapHandle outline = 0;
  // The descriptor names a valid file, so nothing but the armed fault can make the open fail.
  const OlapObjectDescriptor descriptor =
      outline_test::DescriptorFor(session_.context(), dir_.Write("x.otl", kSample));
  EXPECT_EQ(OlapOtlOpenOutline(session_.context(), &descriptor, 0, 0, &outline), 5);
  EXPECT_EQ(outline, 0u);
}

TEST_F(SampleOutlineTest, CountsItsMembersSharedOccurrencesIncluded) {
  uint32_t count = 0;
  ASSERT_EQ(OlapOtlGetMemberCount(handle_, &count), OLAP_OK);
  const std::string described = DescribeOutline(handle_);
  // Counting line breaks counts members only as long as no formula or comment in kSample has a
  // line break of its own.
  EXPECT_EQ(count, static_cast<uint32_t>(std::count(described.begin(), described.end(), '\n')));
  // 9 in Year, 4 in Measures, 3 in Product, 3 in Caffeinated, 2 in Size and 2 in Other, the
  // dimensions themselves and the three shared occurrences included.
  EXPECT_EQ(count, 23u);
  EXPECT_EQ(OlapOtlGetMemberCount(handle_, nullptr), OLAP_STATUS_INVALID_ARGUMENT);
  ASSERT_EQ(OlapOtlCloseOutline(handle_), OLAP_OK);
  EXPECT_EQ(OlapOtlGetMemberCount(handle_, &count), OLAP_STATUS_BAD_HANDLE);
  // The count was 23 before this call, so a refused call sets it to 0.
  EXPECT_EQ(count, 0u);
  handle_ = 0;
}

// Everything the reading calls give for each member, UDAs and associations
// included, in walk order.
std::string ReadEverything(OlapHandle context, OlapHandle outline) {
  std::string text = DescribeOutline(outline);
  std::vector<OlapHandle> members;
  OlapHandle first = 0;
  EXPECT_EQ(OlapOtlGetFirstMember(outline, &first), OLAP_OK);
  // The same order as in DescribeOutline, but zeros go onto the stack as well and are skipped when
  // they come off.
  for (std::vector<OlapHandle> pending{first}; !pending.empty();) {
    const OlapHandle member = pending.back();
    pending.pop_back();
    if (member == 0) continue;
    members.push_back(member);
    OlapHandle next = 0;
    EXPECT_EQ(OlapOtlGetNextSibling(outline, member, &next), OLAP_OK);
    pending.push_back(next);
    EXPECT_EQ(OlapOtlGetChild(outline, member, &next), OLAP_OK);
    pending.push_back(next);
  }
  for (const OlapHandle handle : members) {
    // UdasOf counts, fetches and then reads past the end, so with several threads on one context a
    // mixed-up item list would show here.
    for (const std::string& uda : UdasOf(context, outline, handle)) text += uda + ";";
    int16_t count = 0;
    const OlapHandle* attributes = nullptr;
    EXPECT_EQ(OlapOtlGetAssociatedAttributes(outline, handle, &count, &attributes), OLAP_OK);
    // The array belongs to the interface, so its handles are copied before NameOf makes further
    // calls. A member without attributes gives an empty range.
    std::vector<OlapHandle> kept(attributes, attributes + count);
    for (const OlapHandle attribute : kept) text += NameOf(outline, attribute) + ",";
    text += "\n";
  }
  return text;
}

// Threads reading one outline at once each get what one thread alone gets:
// their own item lists, handle arrays and messages.
TEST_F(SampleOutlineTest, ThreadsReadingAtOnceEachGetWhatOneThreadGets) {
  // Read before the threads start, as the measure for each of them.
  const std::string alone = ReadEverything(session_.context(), handle_);
  constexpr int kThreads = 8;
  // One slot for each thread, made before the threads start. They write to different elements and
  // the vectors do not grow, so no lock is needed.
  std::vector<std::string> read(kThreads);
  std::vector<std::string> messages(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The number is captured by value, because the loop changes its variable while the thread
    // runs.
    threads.emplace_back([&, t] {
      // Many rounds make it likely that the threads overlap. Only the text of the last round is
      // kept, but the expectations inside the reading functions are checked in each round.
      for (int round = 0; round < 50; ++round)
        read[t] = ReadEverything(session_.context(), handle_);
      OlapMemberInfo info;
      // Each thread asks for a different bad handle, 1 to 8, so that its message can be told from
      // those of the others.
      EXPECT_EQ(OlapOtlGetMemberInfo(handle_, static_cast<OlapHandle>(t + 1), &info),
                OLAP_STATUS_BAD_HANDLE);
      messages[t] = OlapGetLastMessage();
    });
  }
  // Joined before the results are compared, since until then the threads are still writing to
  // them.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(read[t], alone) << "thread " << t;
    // The message gives the handle in eight hexadecimal digits, such as 0x00000003 for the third
    // thread. The seven zeros written here fit one digit only, so more than nine threads would
    // need another form.
    EXPECT_NE(messages[t].find("0x0000000" + std::to_string(t + 1)), std::string::npos)
        << messages[t];
  }
}

// The n-th call counts the calls of the thread that armed the fault; while
// it waits, the function fails on every other thread, without counting.
TEST_F(SampleOutlineTest, TheTestSeamCountsTheArmingThreadsCallsOnly) {
  // Makes one call on a new thread and waits for it, so the local status can be captured by
  // reference.
  const auto find_on_another_thread = [&] {
    OlapStatus status = OLAP_OK;
    std::thread([&] {
      OlapHandle member = 0;
      status = OlapOtlFindMember(handle_, "Jan", &member);
    }).join();
    return status;
  };
  OlapHandle member = 0;
  // Traced through: the other thread fails without being counted, this thread's first call
  // succeeds, the other fails again, and this thread's second call fails and uses up the fault.
  // From then on both threads succeed.
  OlapTestFailNthCall("OlapOtlFindMember", 2, 4242);
  EXPECT_EQ(find_on_another_thread(), 4242);
  EXPECT_EQ(OlapOtlFindMember(handle_, "Jan", &member), OLAP_OK);
  EXPECT_EQ(find_on_another_thread(), 4242);
  EXPECT_EQ(OlapOtlFindMember(handle_, "Jan", &member), 4242);
  EXPECT_EQ(find_on_another_thread(), OLAP_OK);
  EXPECT_EQ(OlapOtlFindMember(handle_, "Jan", &member), OLAP_OK);
  // A fault for every call does no counting and holds on each thread in the same way.
  OlapTestFailEveryCall("OlapOtlGetChild", 77);
  OlapStatus child_status = OLAP_OK;
  std::thread([&] {
    OlapHandle child = 0;
    child_status = OlapOtlGetChild(handle_, member, &child);
  }).join();
  EXPECT_EQ(child_status, 77);
}

// Reaches the limit with one small file opened again and again, so the limit applies to handles
// and not to different files.
TEST(OpenOutline, AtMost255OutlinesAreOpenAtOnce) {
  const test_support::TemporaryFolder dir;
  const ApiSession session;
  const std::string path = dir.Write("small.otl", "<outline><dimension name=\"D\"/></outline>");
  std::vector<OlapHandle> outlines;
  for (int i = 0; i < 255; ++i) {
    OlapHandle outline = 0;
    ASSERT_EQ(session.Open(path, outline), OLAP_OK) << i;
    outlines.push_back(outline);
  }
  OlapHandle refused = 0;
  // The 256th outline is refused with a status of its own, and nothing is handed out.
  EXPECT_EQ(session.Open(path, refused), OLAP_STATUS_TOO_MANY_HANDLES);
  EXPECT_EQ(refused, 0u);
  ASSERT_EQ(OlapOtlCloseOutline(outlines.front()), OLAP_OK);
  // The new handle takes the place of the closed one in the list, so the loop below closes each
  // open outline exactly once.
  ASSERT_EQ(session.Open(path, outlines.front()), OLAP_OK);
  for (const OlapHandle outline : outlines) EXPECT_EQ(OlapOtlCloseOutline(outline), OLAP_OK);
}

struct OpenFailure {
  const char* label;
  const char* file_name;  // in the test's directory; nullptr: no file written
  // A view with a length and not a plain pointer, because one of the files holds a NUL byte, at
  // which a C string would end.
  std::string_view contents;
  OlapStatus status;
  const char* message;  // after the path and ": "; nullptr: not checked
};

void PrintTo(const OpenFailure& failure, std::ostream* out) {
  *out << failure.label;
}

class OpenFailureTest : public testing::TestWithParam<OpenFailure> {};

// The session reports the status and the handle without checking them, which lets a test expect a
// refusal.
TEST_P(OpenFailureTest, RefusesTheFileWithItsPathInTheMessage) {
  const test_support::TemporaryFolder dir;
  const ApiSession session;
  const OpenFailure& failure = GetParam();
  const std::string path = (dir.Path() / "broken.otl").string();
  // Without a file name nothing is written, and the path leads nowhere.
  if (failure.file_name != nullptr) dir.Write(failure.file_name, failure.contents);
  // Not 0, so that the refused open has to set it to 0.
  OlapHandle outline = 9;
  EXPECT_EQ(session.Open(path, outline), failure.status);
  EXPECT_EQ(outline, 0u);
  // Compares the whole message. What follows the colon is either a blank and a sentence about the
  // file as a whole, or a place as line and column: "broken.otl:4:7: ...".
  EXPECT_EQ(std::string(OlapGetLastMessage()), path + ":" + failure.message);
}

using std::string_view_literals::operator""sv;

// Longer than the start that is looked at before the file is read whole: the
// reader then finds the text, and places it.
const std::string kTextAfterLongBlanks = std::string(70000, ' ') + "Year";

// Columns count characters from 1 and leave out a byte order mark: after the mark and two blanks,
// 'Y' is at 1:3. In NotUtf8 the broken byte follows 29 characters and is reported at 1:30, and in
// BrokenRule the element after six blanks is at 4:7. The text after long blanks is defined above
// the table, because the table keeps a view of it and globals in one file are set up from top to
// bottom.
const OpenFailure kOpenFailures[] = {
    {"Missing",
     nullptr,
     {},
     OLAP_STATUS_OUTLINE_UNREADABLE,
     " cannot open: No such file or directory"},
    {"Empty", "broken.otl", "", OLAP_STATUS_OUTLINE_INVALID,
     " the file is empty: an outline file holds an <outline> element"},
    {"NotXml", "broken.otl", "Year,Qtr1,Jan\n", OLAP_STATUS_OUTLINE_INVALID,
     "1:1: the file begins with 'Y', which cannot begin an XML document: an outline file begins "
     "with '<'"},
    {"Utf16ByteOrderMark", "broken.otl", "\xFE\xFF", OLAP_STATUS_OUTLINE_INVALID,
     "1:1: the file begins with byte 0xFE, which cannot begin an XML document: an outline file "
     "begins with '<'"},
    {"TextAfterBlanks", "broken.otl", "\xEF\xBB\xBF  Year", OLAP_STATUS_OUTLINE_INVALID,
     "1:3: the file begins with white space and then 'Y', which cannot begin an XML document: "
     "an outline file begins with '<'"},
    {"NulAfterMark", "broken.otl", "\xEF\xBB\xBF\0<outline/>"sv, OLAP_STATUS_OUTLINE_INVALID,
     "1:1: the file begins with byte 0x00, which cannot begin an XML document: an outline file "
     "begins with '<'"},
    {"TextAfterLongBlanks", "broken.otl", kTextAfterLongBlanks, OLAP_STATUS_OUTLINE_INVALID,
     "1:70001: text is not allowed before the root element"},
    {"NotUtf8", "broken.otl", "<outline><dimension name=\"Caf\xE9\"/></outline>",
     OLAP_STATUS_OUTLINE_INVALID,
     "1:30: invalid UTF-8: the character beginning with byte 0xE9 is incomplete"},
    {"BrokenRule", "broken.otl",
     "<outline>\n  <dimension name=\"Year\">\n    <member name=\"Qtr1\">\n"
     "      <member name=\"Jan\" storage=\"shared\"/>\n"
     "    </member>\n  </dimension>\n</outline>\n",
     OLAP_STATUS_OUTLINE_INVALID,
     "4:7: member \"Jan\" is shared but no member of that name exists"},
};

// Builds names such as Outline/OpenFailureTest.RefusesTheFileWithItsPathInTheMessage/Missing.
INSTANTIATE_TEST_SUITE_P(Outline, OpenFailureTest, testing::ValuesIn(kOpenFailures),
                         [](const auto& info) { return std::string(info.param.label); });

// A file of NUL bytes is refused by its first byte, however large, and
// after white space too: nothing more of it is read.
TEST(OpenOutline, RefusesAFileOfNulBytesByItsFirstByte) {
  struct Case {
    std::string_view start;
    const char* message;  // after the path
  };
  // In the second case the carriage return and line feed together make one line break, then a tab
  // and a blank take columns 1 and 2, so the first NUL is at 2:3.
  const Case cases[] = {
      {"", ":1:1: the file begins with byte 0x00"},
      {"\r\n\t ", ":2:3: the file begins with white space and then byte 0x00"},
  };
  for (const Case& each : cases) {
    const test_support::TemporaryFolder dir;
    const ApiSession session;
    const std::string path = dir.Write("zeros.otl", each.start);
    // Lengthening a file this way fills it with NUL bytes, here up to 2147483647 bytes, without
    // the test writing them. The shift is done in off_t, since in a 32-bit int it would overflow.
    ASSERT_EQ(truncate(path.c_str(), (off_t{1} << 31) - 1), 0);
    OlapHandle outline = 9;
    EXPECT_EQ(session.Open(path, outline), OLAP_STATUS_OUTLINE_INVALID);
    EXPECT_EQ(std::string(OlapGetLastMessage()),
              path + each.message +
                  ", which cannot begin an XML document: an outline file begins with '<'");
  }
}

// Changes one thing at a time, first the arguments and then the kind of file, and ends with a good
// call on the same path.
TEST(OpenOutline, RefusesBadArgumentsAndFilesThatAreNoOutlines) {
  const test_support::TemporaryFolder dir;
  const ApiSession session;
  const std::string path = dir.Write("good.otl", kSample);
  OlapObjectDescriptor descriptor = outline_test::DescriptorFor(session.context(), path);
  OlapHandle outline = 0;
  EXPECT_EQ(OlapOtlOpenOutline(session.context(), nullptr, 0, 0, &outline),
            OLAP_STATUS_INVALID_ARGUMENT);
  EXPECT_EQ(OlapOtlOpenOutline(session.context(), &descriptor, 0, 0, nullptr),
            OLAP_STATUS_INVALID_ARGUMENT);
  EXPECT_EQ(OlapOtlOpenOutline(0, &descriptor, 0, 0, &outline), OLAP_STATUS_BAD_HANDLE);
  // The descriptor is changed in place here and built anew before each case that follows, so the
  // wrong type does not carry over.
  descriptor.ObjectType = 2;
  EXPECT_EQ(OlapOtlOpenOutline(session.context(), &descriptor, 0, 0, &outline),
            OLAP_STATUS_INVALID_ARGUMENT);
  descriptor = outline_test::DescriptorFor(session.context(), "");
  EXPECT_EQ(OlapOtlOpenOutline(session.context(), &descriptor, 0, 0, &outline),
            OLAP_STATUS_INVALID_ARGUMENT);

  // The folder exists, so the path is found, and it is refused for what it is.
  descriptor = outline_test::DescriptorFor(session.context(), dir.Path().string());
  EXPECT_EQ(OlapOtlOpenOutline(session.context(), &descriptor, 0, 0, &outline),
            OLAP_STATUS_OUTLINE_UNREADABLE);
  EXPECT_EQ(std::string(OlapGetLastMessage()), dir.Path().string() + ": not a regular file");
  const std::string fifo = (dir.Path() / "pipe.otl").string();
  // No process opens the other end of this pipe, so a plain open for reading would wait without
  // end.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  descriptor = outline_test::DescriptorFor(session.context(), fifo);
  EXPECT_EQ(OlapOtlOpenOutline(session.context(), &descriptor, 0, 0, &outline),
            OLAP_STATUS_OUTLINE_UNREADABLE)
      << "a named pipe is refused at once, without waiting for a writer";

  // Shows that the file and the context were good all along and that the refusals above came from
  // what was changed.
  descriptor = outline_test::DescriptorFor(session.context(), path);
  ASSERT_EQ(OlapOtlOpenOutline(session.context(), &descriptor, 0, 0, &outline), OLAP_OK);
  EXPECT_NE(outline, 0u);
  EXPECT_EQ(OlapOtlCloseOutline(outline), OLAP_OK);
}

}  // namespace
