// The original-side comparison of one member: the search for its counterpart,
// the parent check, shared members, dimensions, the rows of one member in
// their order, and the status rules.
#include "src/compare/member_comparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/olap/olap_test_seam.h"
#include "src/compare/change_texts.h"
#include "tests/src/compare/engine_run.h"

namespace compare::testing {
namespace {

// Expected for a member or dimension without counterpart. A parent's loss does not cover its
// children: they get rows of their own, as East does below Sales.
const std::string kDeleted(kNotFoundText);
const std::string kAdded(kMemberAddedText);
// The text for a lost shared member. Its row is labelled with the parent too, "Best:Jan", because
// the name alone would also fit the base member.
const std::string kSharedDeleted(kSharedMemberNotFoundText);

// Writes the text out here instead of calling ChangedValueText, so the expected rows do not depend
// on the code under test. Changed("Alias", "Turnover", "Sales") gives three lines: Changed Alias,
// then Old Value: "Turnover", then New Value: "Sales". Quotes inside a value are left as they are,
// which the formulas of the row order case rely on.
std::string Changed(const std::string& property, const std::string& old_value,
                    const std::string& new_value) {
  return "Changed " + property + "\nOld Value: \"" + old_value + "\"\nNew Value: \"" + new_value +
         "\"";
}

// The arguments are the names of the two parents, not of the member that moved; that one is the
// label of the row. Sales going from Profit to Costs is {"Sales", Moved("Profit", "Costs")}.
std::string Moved(const std::string& old_parent, const std::string& new_parent) {
  return "Moved\nOld Parent: \"" + old_parent + "\"\nNew Parent: \"" + new_parent + "\"";
}

// Takes the new name alone. The old one is the label of the row, since rows of the original-side
// pass keep the original member's name even after a rename: {"Sales", Renamed("Revenue")} is
// followed by rows that are still labelled "Sales".
std::string Renamed(const std::string& name) {
  return "Renamed to \"" + name + "\"";
}

// Two small outlines and the rows that comparing them should give. An empty list of rows is a full
// expectation, not a missing one: the pair must count as the same.
struct ComparisonCase {
  // Becomes part of the test's name through NameOf, so it may hold letters, digits and underscores
  // and must be unique within its table.
  const char* name;
  // The dimension elements alone, without the document around them, which EngineRun adds.
  const char* original;
  const char* modified;
  // The rows of both passes, in the order the sink receives them.
  std::vector<Row> expected;
  // Has GoogleTest show the case by its name in a failure; without it the struct would be printed
  // as raw bytes.
  friend void PrintTo(const ComparisonCase& test, std::ostream* out) { *out << test.name; }
};

// One suite serves the tables for search order, parent check, shared members, dimensions and row
// order. A further table needs its own prefix in INSTANTIATE_TEST_SUITE_P and NameOf as its last
// argument.
class MemberComparison : public ::testing::TestWithParam<ComparisonCase> {};

// Running both passes checks the recorded matches as well as the rows. In
// NameAsAliasBeforeSameAlias, Sales has the alias Turnover; Income shares that alias, but Revenue
// has Sales as its alias and is preferred. The first pass then gives the rename to Revenue and the
// alias change from Turnover to Sales, and the second finds Income unmatched and reports it as
// added. Had the search taken Income, Revenue would be the added one.
TEST_P(MemberComparison, GivesTheExpectedRows) {
  const ComparisonCase& test = GetParam();
  EngineRun engine(test.original, test.modified);
  // The modified-side walk adds its rows after those of the original-side walk, so rows with
  // kAdded stand at the end of each expected list.
  engine.CompareAll();
  // Compares order and number as well as content, so a surplus row fails the case too. Sheet
  // starts are not in rows; the DimensionSheets test below looks at those.
  EXPECT_EQ(engine.sink.rows, test.expected);
}

// A named function, not a lambda like the one for StatusRules, as several tables share it.
std::string NameOf(const ::testing::TestParamInfo<ComparisonCase>& info) {
  return info.param.name;
}

// The counterpart is, in this order of preference: the member of the same
// name, the member with the name as its alias, the member with the same
// alias, the member named as the alias.
INSTANTIATE_TEST_SUITE_P(
    SearchOrder, MemberComparison,
    ::testing::Values(
        ComparisonCase{"SameName",
                       R"(<dimension name="M"><member name="Sales"/></dimension>)",
                       R"(<dimension name="M"><member name="Sales"/></dimension>)",
                       {}},
        ComparisonCase{
            "NameAsAlias",
            R"(<dimension name="M"><member name="Sales"/></dimension>)",
            R"(<dimension name="M"><member name="Revenue"><alias>Sales</alias></member></dimension>)",
            {{"Sales", Renamed("Revenue")}, {"Sales", "Added Alias \"Sales\""}}},
        ComparisonCase{
            "AliasAsAlias",
            R"(<dimension name="M"><member name="Sales"><alias>Turnover</alias></member></dimension>)",
            R"(<dimension name="M"><member name="Revenue"><alias>Turnover</alias></member></dimension>)",
            {{"Sales", Renamed("Revenue")}}},
        ComparisonCase{
            "AliasAsName",
            R"(<dimension name="M"><member name="Sales"><alias>Revenue</alias></member></dimension>)",
            R"(<dimension name="M"><member name="Revenue"/></dimension>)",
            {{"Sales", Renamed("Revenue")}, {"Sales", "Removed Alias \"Revenue\""}}},
        ComparisonCase{
            "NameBeforeAlias",
            R"(<dimension name="M"><member name="Sales"><alias>Turnover</alias></member></dimension>)",
            R"(<dimension name="M"><member name="Sales"/><member name="Turnover"/></dimension>)",
            {{"Sales", "Removed Alias \"Turnover\""}, {"Turnover", kAdded}}},
        ComparisonCase{"NameAsAliasBeforeSameAlias",
                       R"(<dimension name="M">
                            <member name="Sales"><alias>Turnover</alias></member>
                          </dimension>)",
                       R"(<dimension name="M">
                            <member name="Income"><alias>Turnover</alias></member>
                            <member name="Revenue"><alias>Sales</alias></member>
                          </dimension>)",
                       {{"Sales", Renamed("Revenue")},
                        {"Sales", Changed("Alias", "Turnover", "Sales")},
                        {"Income", kAdded}}},
        ComparisonCase{
            "SameAliasBeforeAliasAsName",
            R"(<dimension name="M"><member name="Sales"><alias>Turnover</alias></member></dimension>)",
            R"(<dimension name="M">
                 <member name="Turnover"/>
                 <member name="Revenue"><alias>Turnover</alias></member>
               </dimension>)",
            {{"Sales", Renamed("Revenue")}, {"Turnover", kAdded}}},
        ComparisonCase{
            "NotFound",
            R"(<dimension name="M"><member name="Sales"><member name="East"/></member></dimension>)",
            R"(<dimension name="M"/>)",
            {{"Sales", kDeleted}, {"East", kDeleted}}},
        ComparisonCase{"LetterCaseOnlyIsNoChange",
                       R"(<dimension name="M"><member name="Sales">
                            <alias>turnover</alias><formula>a + b;</formula><comment>note</comment>
                          </member></dimension>)",
                       R"(<dimension name="M"><member name="SALES">
                            <alias>TURNOVER</alias><formula>A + B;</formula><comment>NOTE</comment>
                          </member></dimension>)",
                       {}}),
    NameOf);

// A member keeps its parent when the parents match by name or alias in any
// of four ways; otherwise it has moved, and is still compared.
INSTANTIATE_TEST_SUITE_P(
    ParentCheck, MemberComparison,
    ::testing::Values(
        ComparisonCase{
            "ParentRenamedKeepingItsNameAsAlias",
            R"(<dimension name="M"><member name="Profit"><member name="Sales"/></member></dimension>)",
            R"(<dimension name="M"><member name="Margin"><alias>Profit</alias>
                            <member name="Sales"/></member></dimension>)",
            {{"Profit", Renamed("Margin")}, {"Profit", "Added Alias \"Profit\""}}},
        ComparisonCase{
            "ParentAliasBecameItsName",
            R"(<dimension name="M"><member name="Profit"><alias>Margin</alias>
                            <member name="Sales"/></member></dimension>)",
            R"(<dimension name="M"><member name="Margin"><member name="Sales"/></member></dimension>)",
            {{"Profit", Renamed("Margin")}, {"Profit", "Removed Alias \"Margin\""}}},
        ComparisonCase{"ParentsShareTheirAlias",
                       R"(<dimension name="M"><member name="Profit"><alias>Gross</alias>
                            <member name="Sales"/></member></dimension>)",
                       R"(<dimension name="M"><member name="Margin"><alias>Gross</alias>
                            <member name="Sales"/></member></dimension>)",
                       {{"Profit", Renamed("Margin")}}},
        ComparisonCase{
            "ParentsWithoutAliasesDiffer",
            R"(<dimension name="M">
                            <member name="Profit"><member name="Sales"><comment>a</comment></member></member>
                            <member name="Costs"/>
                          </dimension>)",
            R"(<dimension name="M">
                            <member name="Profit"/>
                            <member name="Costs"><member name="Sales"><comment>b</comment></member></member>
                          </dimension>)",
            {{"Sales", Moved("Profit", "Costs")}, {"Sales", Changed("Comment", "a", "b")}}}),
    NameOf);

// Jan is the base member under Qtr1 and a shared one under Best; Worst is empty, ready to take the
// shared Jan in other outlines. Moving it there gives no Moved row: nothing is found under Best,
// so the first pass reports "Best:Jan" as deleted and the second reports the Jan under Worst as
// added. With shared members under both, the search must go past the one under Worst to reach
// Best, and the Worst one is left over as added.
constexpr const char* kYearWithJanSharedUnderBest = R"(
  <dimension name="Year">
    <member name="Qtr1"><member name="Jan"/><member name="Feb"/></member>
    <member name="Best"><member name="Jan" storage="shared"/></member>
    <member name="Worst"/>
  </dimension>)";

// A shared member is matched to the occurrence under its own parent, and its
// properties, which are its base member's, are not compared.
INSTANTIATE_TEST_SUITE_P(
    SharedMembers, MemberComparison,
    ::testing::Values(ComparisonCase{"FoundUnderTheSameParent",
                                     kYearWithJanSharedUnderBest,
                                     kYearWithJanSharedUnderBest,
                                     {}},
                      ComparisonCase{"MovedToAnotherParent",
                                     kYearWithJanSharedUnderBest,
                                     R"(<dimension name="Year">
                            <member name="Qtr1"><member name="Jan"/><member name="Feb"/></member>
                            <member name="Best"/>
                            <member name="Worst"><member name="Jan" storage="shared"/></member>
                          </dimension>)",
                                     {{"Best:Jan", kSharedDeleted},
                                      {"Jan", "Added (Shared Member Under [Worst])"}}},
                      ComparisonCase{"FoundAsALaterOccurrence",
                                     kYearWithJanSharedUnderBest,
                                     R"(<dimension name="Year">
                            <member name="Qtr1"><member name="Jan"/><member name="Feb"/></member>
                            <member name="Worst"><member name="Jan" storage="shared"/></member>
                            <member name="Best"><member name="Jan" storage="shared"/></member>
                          </dimension>)",
                                     {{"Jan", "Added (Shared Member Under [Worst])"}}},
                      ComparisonCase{"Deleted",
                                     kYearWithJanSharedUnderBest,
                                     R"(<dimension name="Year">
                            <member name="Qtr1"><member name="Jan"/><member name="Feb"/></member>
                            <member name="Best"/><member name="Worst"/>
                          </dimension>)",
                                     {{"Best:Jan", kSharedDeleted}}},
                      ComparisonCase{"PropertiesNotCompared",
                                     kYearWithJanSharedUnderBest,
                                     R"(<dimension name="Year">
                            <member name="Qtr1"><member name="Jan"/><member name="Feb"/></member>
                            <member name="Best"><member name="Jan" storage="shared" consolidation="~"/></member>
                            <member name="Worst"/>
                          </dimension>)",
                                     {}}),
    NameOf);

// A matched dimension's two dimension rows come before its Rename row.
INSTANTIATE_TEST_SUITE_P(
    Dimensions, MemberComparison,
    ::testing::Values(
        ComparisonCase{"RenamedWithNewStorageAndCategory",
                       R"(<dimension name="Year"/>
                          <dimension name="Measures" dimension-storage="dense" category="accounts"/>)",
                       R"(<dimension name="Year"/>
                          <dimension name="Figures" dimension-storage="sparse" category="none">
                            <alias>Measures</alias></dimension>)",
                       {{"Measures", Changed("Dimension Storage option", "Dense", "Sparse")},
                        {"Measures", Changed("Dimension Category", "Accounts", "None")},
                        {"Measures", Renamed("Figures")},
                        {"Measures", "Added Alias \"Measures\""}}},
        ComparisonCase{"WithoutCounterpart",
                       R"(<dimension name="Year"/>
                          <dimension name="Gone"><member name="X"/></dimension>
                          <dimension name="Measures"/>)",
                       R"(<dimension name="Year"/><dimension name="Measures"/>)",
                       {{"Gone", kDeleted}, {"X", kDeleted}}}),
    NameOf);

// Every row one member can get, in their order.
INSTANTIATE_TEST_SUITE_P(RowOrder, MemberComparison,
                         ::testing::Values(ComparisonCase{
                             "EveryPropertyChanged",
                             R"(<dimension name="M">
             <member name="Profit">
               <member name="Sales">
                 <alias>Turnover</alias><formula>"A" + "B";</formula><comment>old</comment>
                 <uda>U1</uda><uda>U2</uda>
                 <attribute dimension="Color">Red</attribute>
                 <attribute dimension="Size">Small</attribute>
               </member>
             </member>
             <member name="Costs"/>
           </dimension>
           <dimension name="Color" category="attribute"><member name="Red"/><member name="Blue"/></dimension>
           <dimension name="Size" category="attribute"><member name="Small"/></dimension>
           <dimension name="Pkg" category="attribute"><member name="Can"/></dimension>)",
                             R"(<dimension name="M">
             <member name="Profit"/>
             <member name="Costs">
               <member name="Revenue" consolidation="-" two-pass="true" expense="true"
                       time-balance="average" time-balance-skip="both" storage="dynamic-calc">
                 <alias>Sales</alias><formula>"A" - "B";</formula><comment>new</comment>
                 <uda>U2</uda><uda>U3</uda>
                 <attribute dimension="Pkg">Can</attribute>
                 <attribute dimension="Color">Blue</attribute>
               </member>
             </member>
           </dimension>
           <dimension name="Color" category="attribute"><member name="Red"/><member name="Blue"/></dimension>
           <dimension name="Size" category="attribute"><member name="Small"/></dimension>
           <dimension name="Pkg" category="attribute"><member name="Can"/></dimension>)",
                             {{"Sales", Moved("Profit", "Costs")},
                              {"Sales", Renamed("Revenue")},
                              {"Sales", Changed("Alias", "Turnover", "Sales")},
                              {"Sales", Changed("Formula", "\"A\" + \"B\";", "\"A\" - \"B\";")},
                              {"Sales", Changed("Comment", "old", "new")},
                              {"Sales", Changed("Consolidation", "Add", "Subtract")},
                              {"Sales", Changed("Two-Pass flag", "False", "True")},
                              {"Sales", Changed("Expense flag", "False", "True")},
                              {"Sales", Changed("Time Balance option", "None", "Average")},
                              {"Sales", Changed("Time Balance Skip option", "None", "Both")},
                              {"Sales", Changed("Storage option", "Data", "Dynamic Calc")},
                              {"Sales", "Removed UDA \"U1\""},
                              {"Sales", "Added UDA \"U3\""},
                              {"Sales", Changed("Color Attribute", "Red", "Blue")},
                              {"Sales", "Removed Size Attribute \"Small\""},
                              {"Sales", "Added Pkg Attribute \"Can\""}}}),
                         NameOf);

// A comparison during which one client API function is made to fail, and the rows that should
// still come out.
struct StatusCase {
  const char* name;
  // As in ComparisonCase, both outlines are given as dimension elements. The last case uses the
  // same outline twice, so without the fault it would give no rows at all.
  const char* original;
  const char* modified;
  // The name by which the test seam knows the function, written exactly as the API spells it.
  const char* failing_function;
  // A number picks one call out of all that the walk makes to that function, for dimensions as
  // well as members. If the engine makes one read more or fewer, or changes their order, the fault
  // lands on another member and the expected rows no longer fit; the number then has to be counted
  // again.
  int failing_call;  // 0: every call
  // Rows of both passes. Those of the second show what the first could not match because of the
  // fault.
  std::vector<Row> expected;
  friend void PrintTo(const StatusCase& test, std::ostream* out) { *out << test.name; }
};

// Shows that a failed call costs the reads depending on it and does not end the walk: the members
// after it are still compared.
class StatusRules : public ::testing::TestWithParam<StatusCase> {};

// Faults are injected into the original-side pass only.
TEST_P(StatusRules, SkipTheReadsThatDependOnAFailedOne) {
  const StatusCase& test = GetParam();
  // Both outlines are opened before the fault is set, so the opening calls are not affected.
  EngineRun engine(test.original, test.modified);
  // 0 cannot be a call number, since calls are counted from 1, so it is free to mean every call.
  if (test.failing_call == 0) {
    OlapTestFailEveryCall(test.failing_function, OLAP_STATUS_BAD_HANDLE);
  } else {
    OlapTestFailNthCall(test.failing_function, test.failing_call, OLAP_STATUS_BAD_HANDLE);
  }
  // The two walks are called one by one because CompareAll leaves no gap in which to clear the
  // fault. Its closing EndSheet is not missed: the sink records that in the trace, and this test
  // reads the rows.
  engine.WalkOriginal();
  // From here on the API answers normally, so an added row in the second pass comes from a match
  // that the first pass did not record, not from a read that failed in the second.
  OlapTestClearFaults();
  engine.WalkModified();
  EXPECT_EQ(engine.sink.rows, test.expected);
}

// In the first case both outlines hold the formula A + B;, yet it is reported as added: the
// original one was not read and compares as empty. In the second, Sales gets no deleted row
// either, since a failed search does not prove that the member is gone; without the fault it would
// be renamed to Revenue. In the third, A appears as deleted and again as added, while B is matched
// and appears just as moved. In the last, the base Jan is still matched by name and the shared one
// alone is lost.
INSTANTIATE_TEST_SUITE_P(
    Faults, StatusRules,
    ::testing::Values(
        // The third alias read is Sales's own: its formula and parent are then
        // not read, nor is it looked up by name. The look-up of its name as an
        // alias is made whatever the status, finds Revenue, and the reads of
        // Revenue's texts go on from there. The parent name not read is empty,
        // as is the alias of Revenue's parent: the parents count as the same.
        StatusCase{
            "FailedAliasReadSkipsTheLaterReads",
            R"(<dimension name="M"><member name="Sales"><formula>A + B;</formula></member></dimension>)",
            R"(<dimension name="M"><member name="Revenue"><alias>Sales</alias>
                        <formula>A + B;</formula></member></dimension>)",
            "OlapOtlGetMemberAlias",
            3,
            {{"Sales", Renamed("Revenue")},
             {"Sales", "Added Alias \"Sales\""},
             {"Sales", "Added Formula \"A + B;\""}}},
        // Sales is not found by name; the look-up of its name as an alias, its
        // last find, fails: no row and no match, so Revenue is reported added.
        StatusCase{
            "FailedLastFindPassesTheMemberOver",
            R"(<dimension name="M"><member name="Sales"/></dimension>)",
            R"(<dimension name="M"><member name="Revenue"><alias>Sales</alias></member></dimension>)",
            "OlapOtlFindAlias",
            0,
            {{"Revenue", kAdded}}},
        // The sixth information read is P's, as A's parent: A is then
        // looked up by its name as an alias only, and not found. The read
        // that failed is not reused for B, A's sibling: B reads P again and
        // is moved from it.
        StatusCase{"FailedParentReadIsMadeAgainForTheNextSibling",
                   R"(<dimension name="M"><member name="P">
                        <member name="A"/><member name="B"/></member></dimension>)",
                   R"(<dimension name="M"><member name="Q">
                        <member name="A"/><member name="B"/></member></dimension>)",
                   "OlapOtlGetMemberInfo",
                   6,
                   {{"P", kDeleted},
                    {"A", kDeleted},
                    {"B", Moved("P", "Q")},
                    {"Q", kAdded},
                    {"A", kAdded}}},
        // A failed look-up of the next occurrence ends the search.
        StatusCase{"FailedOccurrenceQueryEndsTheSharedSearch",
                   kYearWithJanSharedUnderBest,
                   kYearWithJanSharedUnderBest,
                   "OlapOtlGetNextSharedMember",
                   0,
                   {{"Best:Jan", kSharedDeleted}, {"Jan", "Added (Shared Member Under [Best])"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A matched dimension starts its sheet before its first row, naming the
// modified dimension it was matched to; one without counterpart starts none,
// so its rows and its members' go to the sheet that is current.
TEST(DimensionSheets, StartBeforeTheRowsOfAMatchedDimension) {
  // Gone stands between two matched dimensions, so its rows must follow "sheet Year" with no sheet
  // line of their own. Measures is found through the alias of Figures, which makes its line "sheet
  // Measures, matched Figures", while Year, matched under its own name, gives the short form. Its
  // category differs and its storage does not, so one dimension row comes before the rename.
  EngineRun engine(R"(<dimension name="Year"/>
                      <dimension name="Gone"><member name="X"/></dimension>
                      <dimension name="Measures" category="accounts"/>)",
                   R"(<dimension name="Year"/>
                      <dimension name="Figures" category="none"><alias>Measures</alias></dimension>)");
  // The full run, closing call included, as the trace is expected to finish with "end".
  engine.CompareAll();
  // Compares the trace, not the rows, because the place of the sheet starts among the rows is what
  // matters here. The modified-side pass starts a sheet for Year and for Figures although both are
  // matched and give it no rows, and it names Figures by its modified name.
  EXPECT_EQ(
      engine.sink.trace,
      (std::vector<std::string>{
          "sheet Year", "Gone: " + kDeleted, "X: " + kDeleted, "sheet Measures, matched Figures",
          "Measures: " + Changed("Dimension Category", "Accounts", "None"),
          "Measures: " + Renamed("Figures"), "Measures: Added Alias \"Measures\"",
          "modified sheet Year", "modified sheet Figures", "end"}));
}

}  // namespace
}  // namespace compare::testing
