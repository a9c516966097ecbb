#include "src/report/dimension_sheet_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "src/compare/change_texts.h"
#include "tests/src/report/report_run.h"

namespace report {
namespace {

using test_support::ReportSheet;
using testing::ReportRun;

// One call of a scripted run: a dimension start (original-side pass,
// modified-side pass), the closing call, or a change row.
struct Step {
  enum Kind { kSheet, kClosing, kRow } kind;
  std::string name;  // dimension name, or row label
  std::string text;  // matched name, or change text
  compare::Pass pass = compare::Pass::kOriginal;
};

// An original dimension matched under its own name.
Step Original(const std::string& name) {
  return {Step::kSheet, name, name};
}
// An original dimension matched to the modified dimension `new_name`.
Step Renamed(const std::string& name, const std::string& new_name) {
  return {Step::kSheet, name, new_name};
}
Step Modified(const std::string& name) {
  return {Step::kSheet, name, "", compare::Pass::kModified};
}
Step Closing() {
  return {Step::kClosing, {}, {}};
}
Step RowOf(const std::string& label, const std::string& text) {
  return {Step::kRow, label, text};
}

void Play(compare::ChangeSink& sink, const std::vector<Step>& script) {
  for (const Step& step : script) {
    switch (step.kind) {
      case Step::kSheet:
        sink.BeginSheet({step.name, step.pass, step.text});
        break;
      case Step::kClosing:
        sink.EndSheet();
        break;
      case Step::kRow:
        sink.Emit(step.name, compare::ChangeEntry{step.text});
        break;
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
  Play(report.writer, GetParam().script);
  EXPECT_EQ(report.Contents(), GetParam().sheets);
  EXPECT_EQ(report.writer.TruncatedSheet(), std::nullopt);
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

// The report's own two rows, word for word.
TEST(DimensionSheetWriterTextsTest, ReadExactly) {
  EXPECT_EQ(kNoChangesText, "No changes found in this dimension");
  EXPECT_EQ(kReportTruncatedText, "Report truncated: row limit reached");
}

// Each time a sheet is left it is formatted, widths set before fitting, so
// the last formatting follows the sheet's last row.
TEST(DimensionSheetFormattingTest, FitsEverySheetToItsLastRows) {
  ReportRun report;
  const std::string long_text = "Moved\nOld Parent: \"Qtr1\"\nNew Parent: \"Quarter 2\"";
  Play(report.writer,
       {Original("Year"), RowOf("Jan", "short"), Original("Measures"), Modified("Year"),
        RowOf("February", long_text), Modified("Measures"), Closing()});
  for (const auto& sheet : report.workbook->AllSheets()) {
    EXPECT_EQ(sheet->VerticalAlignment(), sheet::kAlignTop) << sheet->Name();
  }
  const sheet::Worksheet& year = *report.workbook->AllSheets().at(0);
  EXPECT_EQ(year.ColumnWidth(1), std::string("February").size() + sheet::kAutoFitMargin);
  EXPECT_EQ(year.ColumnWidth(2),
            std::string("New Parent: \"Quarter 2\"").size() + sheet::kAutoFitMargin);
  EXPECT_EQ(year.RowHeight(1), sheet::kPointsPerLine);
  EXPECT_EQ(year.RowHeight(2), 3 * sheet::kPointsPerLine);
  const sheet::Worksheet& measures = *report.workbook->AllSheets().at(1);
  EXPECT_EQ(measures.ColumnWidth(2), kNone.size() + sheet::kAutoFitMargin);
}

// What an output was given: the sheets and the number of rows, and the last
// row in full.
class CountingOutput final : public ReportOutput {
 public:
  void StartSheet(size_t sheet, std::string_view name) override {
    sheets.push_back(std::to_string(sheet) + " " + std::string(name));
  }
  void AddRow(const ReportRow& row) override {
    ++rows;
    last = {std::string(row.sheet_name), row.number, row.label_entry, row.change_entry,
            row.is_change};
  }
  struct Row {
    std::string sheet_name;
    uint64_t number = 0;
    std::string label_entry;
    std::string change_entry;
    bool is_change = false;
    bool operator==(const Row&) const = default;
  };
  std::vector<std::string> sheets;
  uint64_t rows = 0;
  Row last;
};

const std::string kTruncated(kReportTruncatedText);

// A visit under way at the walks' row limit may have more rows than the
// sheet has room for: the last rows of the sheet are kept for the truncation
// row (and the active cell below it), the rest left out.
TEST(DimensionSheetWriterRowLimitTest, KeepsTheLastRowsOfTheSheetForTheTruncationRow) {
  CountingOutput output;
  DimensionSheetWriter writer({&output});
  writer.BeginSheet({"D", compare::Pass::kOriginal, "D"});
  const compare::ChangeEntry entry{kDeleted, kDeleted};
  for (uint64_t row = 0; row < DimensionSheetWriter::kLastChangeRow; ++row) writer.Emit("m", entry);
  EXPECT_EQ(writer.TruncatedSheet(), std::nullopt);
  for (int row = 0; row < 3; ++row) writer.Emit("late", entry);
  EXPECT_EQ(output.rows, uint64_t{sheet::kMaxRows} - 1);
  EXPECT_EQ(output.last, (CountingOutput::Row{"D", sheet::kMaxRows - 1, "", kTruncated, false}));
  EXPECT_EQ(writer.RowsInSheet(), uint64_t{sheet::kMaxRows} - 1);
  EXPECT_EQ(writer.TruncatedSheet(), "D");
}

// The walks cut the report where they stop: one truncation row on the sheet
// that takes the rows, however often they say so; before any dimension
// starts a sheet, that is the first one under its first name.
TEST(DimensionSheetWriterRowLimitTest, CutsTheReportOnceWhereTheWalksStop) {
  for (const bool before_any_sheet : {false, true}) {
    ReportRun report;
    if (!before_any_sheet) Play(report.writer, {Original("Year"), RowOf("Jan", kChanged)});
    report.writer.CutReport();
    report.writer.CutReport();
    report.writer.EndSheet();
    const std::string sheet = before_any_sheet ? "Sheet1" : "Year";
    std::vector<test_support::ReportRow> rows{{"", kTruncated}};
    if (!before_any_sheet) rows.insert(rows.begin(), {"Jan", kChanged});
    EXPECT_EQ(report.Contents(), (std::vector<ReportSheet>{{sheet, rows}}));
    EXPECT_EQ(report.writer.TruncatedSheet(), sheet);
    EXPECT_EQ(report.writer.RowsInSheet(), rows.size());
  }
}

// The walks ask how many rows the sheet that takes the rows holds: rows
// written before any dimension started a sheet count on the first one, and
// each sheet keeps its own count.
TEST(DimensionSheetWriterRowLimitTest, CountsTheRowsOfEachSheet) {
  ReportRun report;
  DimensionSheetWriter& writer = report.writer;
  Play(writer, {RowOf("Region", kDeleted)});
  EXPECT_EQ(writer.RowsInSheet(), 1u);
  Play(writer, {Original("Year"), RowOf("Jan", kChanged)});
  EXPECT_EQ(writer.RowsInSheet(), 2u);
  Play(writer, {Original("Measures")});
  EXPECT_EQ(writer.RowsInSheet(), 0u);
  Play(writer, {Modified("Year")});
  EXPECT_EQ(writer.RowsInSheet(), 2u);
  Play(writer, {Modified("Measures")});
  EXPECT_EQ(writer.RowsInSheet(), 0u);
  Play(writer, {Closing()});
  EXPECT_EQ(writer.RowsInSheet(), 1u) << "its no-changes row";
}

TEST(DimensionSheetWriterFailureTest, FailsLikeASpreadsheetCallWithoutAWorkbook) {
  WorkbookOutput without_workbook(nullptr, nullptr);
  DimensionSheetWriter writer({&without_workbook});
  EXPECT_THROW(writer.BeginSheet({"Year", compare::Pass::kOriginal, "Year"}), sheet::SheetError);
  EXPECT_THROW(writer.Emit("Jan", compare::ChangeEntry{kChanged}), sheet::SheetError);
  EXPECT_EQ(writer.RowsInSheet(), 0u) << "a row that the workbook refused is not on the sheet";
}

// A dimension renamed in the modified outline, its old name kept as an
// alias, keeps the one sheet that the original-side pass started under the
// old name: what the engine tells of it is enough to find that sheet.
TEST(DimensionSheetWriterWithTheEngineTest, KeepsOneSheetForARenamedDimension) {
  ReportRun report;
  report.CompareOutlines(
      R"(<dimension name="Year"><member name="Jan"/></dimension>
         <dimension name="Market" dimension-storage="sparse">
           <member name="East"/>
         </dimension>)",
      R"(<dimension name="Year"><member name="Jan"/></dimension>
         <dimension name="Region" dimension-storage="dense">
           <alias>Market</alias>
           <member name="East"/>
           <member name="Texas"/>
         </dimension>)");
  EXPECT_EQ(report.Contents(),
            (std::vector<ReportSheet>{
                {"Year", {{"Year", kNone}}},
                {"Market",
                 {{"Market",
                   "Changed Dimension Storage option\nOld Value: \"Sparse\"\nNew Value: \"Dense\""},
                  {"Market", "Renamed to \"Region\""},
                  {"Market", "Added Alias \"Market\""},
                  {"Texas", kAdded}}},
            }));
}

}  // namespace
}  // namespace report
