#include "src/report/dimension_sheet_writer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "src/compare/change_texts.h"
#include "src/report/report_row.h"
#include "tests/src/report/report_run.h"

namespace report {
namespace {

using test_support::ReportSheet;
using testing::ReportRun;

// One call of a scripted run: a dimension start (original-side pass,
// modified-side pass, closing call) or a change row.
struct Step {
  enum Kind { kSheet, kRow } kind;
  std::string name;  // dimension name, or row label
  std::string text;  // matched name, or change text
  bool check = false;
};

// An original dimension matched under its own name.
Step Original(const std::string& name) {
  return {Step::kSheet, name, name, false};
}
// An original dimension matched to the modified dimension `new_name`.
Step Renamed(const std::string& name, const std::string& new_name) {
  return {Step::kSheet, name, new_name, false};
}
Step Modified(const std::string& name) {
  return {Step::kSheet, name, "", true};
}
Step Closing() {
  return {Step::kSheet, "", "", true};
}
Step RowOf(const std::string& label, const std::string& text) {
  return {Step::kRow, label, text};
}

void Play(run::RunState& run, const std::vector<Step>& script) {
  for (const Step& step : script) {
    if (step.kind == Step::kSheet) {
      WriteDimensionSheet(run, step.name, step.check, step.text);
    } else {
      WriteReportRow(run, step.name, run::ChangeEntry{step.text});
    }
  }
}

const std::string kNone(kNoChangesText);
const std::string kAdded(compare::kMemberAddedText);
const std::string kDeleted(compare::kNotFoundText);
const std::string kChanged = "Changed Formula\nOld Value: \"a\"\nNew Value: \"b\"";
const std::string kLongName = "A dimension name of forty characters, no";

struct ScriptCase {
  std::string name;
  std::vector<Step> script;
  std::vector<ReportSheet> sheets;
  friend void PrintTo(const ScriptCase& c, std::ostream* out) { *out << c.name; }
};

class DimensionSheetWriterTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(DimensionSheetWriterTest, PutsEachDimensionsRowsOnItsSheet) {
  ReportRun report;
  Play(report.run, GetParam().script);
  EXPECT_EQ(report.Contents(), GetParam().sheets);
  EXPECT_EQ(report.run.ReportSheet, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, DimensionSheetWriterTest,
    ::testing::Values(
        ScriptCase{
            "OnlyOneDimensionChanged",
            {Original("Year"), Original("Measures"), RowOf("Profit", kChanged), Original("Product"),
             Modified("Year"), Modified("Measures"), Modified("Product"), Closing()},
            {{"Year", {{"Year", kNone}}},
             {"Measures", {{"Profit", kChanged}}},
             {"Product", {{"Product", kNone}}}}},
        ScriptCase{
            "DimensionOnlyInTheModifiedOutline",
            {Original("Year"), RowOf("Jan", kChanged), Modified("Year"), Modified("Scenario"),
             RowOf("Scenario", kAdded), RowOf("Actual", kAdded), Closing()},
            {{"Year", {{"Jan", kChanged}}},
             {"Scenario", {{"Scenario", kAdded}, {"Actual", kAdded}}}}},
        // The modified-side pass's first call leaves the last sheet of the
        // original-side pass without deciding about it.
        ScriptCase{"LastOriginalDimensionGainsMembers",
                   {Original("Year"), Original("Product"), Modified("Year"), Modified("Product"),
                    RowOf("Cola", kAdded), Closing()},
                   {{"Year", {{"Year", kNone}}}, {"Product", {{"Cola", kAdded}}}}},
        ScriptCase{"FirstDimensionWithoutCounterpart",
                   {RowOf("Region", kDeleted), RowOf("East", kDeleted), Original("Year"),
                    RowOf("Jan", kChanged), Modified("Year"), Closing()},
                   {{"Year", {{"Region", kDeleted}, {"East", kDeleted}, {"Jan", kChanged}}}}},
        ScriptCase{
            "DimensionContinuedInTheSecondPass",
            {Original("Year"), RowOf("Jan", kChanged), Original("Measures"), Modified("Year"),
             RowOf("Feb", kAdded), Modified("Measures"), Closing()},
            {{"Year", {{"Jan", kChanged}, {"Feb", kAdded}}}, {"Measures", {{"Measures", kNone}}}}},
        ScriptCase{"NameInOtherLetterCase",
                   {Original("Year"), Original("Measures"), Modified("YEAR"), RowOf("Feb", kAdded),
                    Modified("measures"), Closing()},
                   {{"Year", {{"Feb", kAdded}}}, {"Measures", {{"Measures", kNone}}}}},
        ScriptCase{"ClosingCallBeforeAnySheet",
                   {RowOf("Region", kDeleted), Closing()},
                   {{"Sheet1", {{"Region", kDeleted}}}}},
        // Dimensions whose names the spreadsheet refuses: mended names, each
        // sheet found again by its dimension's name, and no dimension
        // writing to a sheet whose mended name happens to be its own name.
        ScriptCase{"RefusedNameIsMended",
                   {Original("Profit/Loss"), Original("Year"), Modified("Profit/Loss"),
                    RowOf("Net", kAdded), Modified("Year"), Closing()},
                   {{"Profit_Loss", {{"Net", kAdded}}}, {"Year", {{"Year", kNone}}}}},
        ScriptCase{"MendedNamesKeptApart",
                   {Original("A/B"), Original("A:B"), Modified("A/B"), Modified("A:B"),
                    Modified("A_B"), Closing()},
                   {{"A_B", {{"A/B", kNone}}},
                    {"A_B (2)", {{"A:B", kNone}}},
                    {"A_B (3)", {{"A_B", kNone}}}}},
        ScriptCase{"LongNameIsCut",
                   {Original(kLongName), Modified(kLongName), RowOf("x", kAdded), Closing()},
                   {{kLongName.substr(0, 31), {{"x", kAdded}}}}},
        // A sheet being named never clashes with its own first name.
        ScriptCase{"NamesLikeNewSheets",
                   {Original("Sheet2"), Original("Sheet1"), Modified("Sheet2"), Modified("Sheet1"),
                    Closing()},
                   {{"Sheet2", {{"Sheet2", kNone}}}, {"Sheet1", {{"Sheet1", kNone}}}}},
        // A renamed dimension keeps one sheet: members added under its new
        // name follow its other rows.
        ScriptCase{"RenamedDimensionKeepsOneSheet",
                   {Renamed("Market", "Region"), RowOf("Market", "Renamed to \"Region\""),
                    Original("Year"), Modified("Region"), RowOf("Texas", kAdded), Modified("Year"),
                    Closing()},
                   {{"Market", {{"Market", "Renamed to \"Region\""}, {"Texas", kAdded}}},
                    {"Year", {{"Year", kNone}}}}},
        ScriptCase{"RenamedLastDimensionWithoutChanges",
                   {Original("Year"), Renamed("Market", "Region"), Modified("Year"),
                    Modified("Region"), Closing()},
                   {{"Year", {{"Year", kNone}}}, {"Market", {{"Market", kNone}}}}},
        // Two original dimensions matched to one: the one of the same name
        // gets the modified dimension's rows.
        ScriptCase{
            "SameNameMatchBeforeRenamed",
            {Renamed("Market", "Region"), RowOf("Market", "Renamed to \"Region\""),
             Original("Region"), Modified("Region"), RowOf("Texas", kAdded), Closing()},
            {{"Market", {{"Market", "Renamed to \"Region\""}}}, {"Region", {{"Texas", kAdded}}}}}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return info.param.name; });

// Each time a sheet is left it is formatted, widths set before fitting, so
// the last formatting follows the sheet's last row.
TEST(DimensionSheetFormattingTest, FitsEverySheetToItsLastRows) {
  ReportRun report;
  const std::string long_text = "Moved\nOld Parent: \"Qtr1\"\nNew Parent: \"Quarter 2\"";
  Play(report.run, {Original("Year"), RowOf("Jan", "short"), Original("Measures"), Modified("Year"),
                    RowOf("February", long_text), Modified("Measures"), Closing()});
  for (const auto& sheet : report.run.ReportWorkbook->AllSheets()) {
    EXPECT_EQ(sheet->VerticalAlignment(), sheet::kAlignTop) << sheet->Name();
  }
  const sheet::Worksheet& year = *report.run.ReportWorkbook->AllSheets().at(0);
  EXPECT_EQ(year.ColumnWidth(1), std::string("February").size() + sheet::kAutoFitMargin);
  EXPECT_EQ(year.ColumnWidth(2),
            std::string("New Parent: \"Quarter 2\"").size() + sheet::kAutoFitMargin);
  EXPECT_EQ(year.RowHeight(1), sheet::kPointsPerLine);
  EXPECT_EQ(year.RowHeight(2), 3 * sheet::kPointsPerLine);
  const sheet::Worksheet& measures = *report.run.ReportWorkbook->AllSheets().at(1);
  EXPECT_EQ(measures.ColumnWidth(2), kNone.size() + sheet::kAutoFitMargin);
}

TEST(DimensionSheetWriterFailureTest, FailsLikeASpreadsheetCallWithoutAWorkbook) {
  run::RunState run;
  EXPECT_THROW(WriteDimensionSheet(run, "Year", false, "Year"), sheet::SheetError);
}

}  // namespace
}  // namespace report
