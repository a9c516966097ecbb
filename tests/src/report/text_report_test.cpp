#include "src/report/text_report.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/src/report/report_run.h"

namespace report {
namespace {

const compare::ChangeEntry kMoved{"Moved\nOld Parent: \"Costs\"\nNew Parent: \"Expenses\"", "Moved",
                                  "Parent", "Costs", "Expenses"};
const compare::ChangeEntry kDeleted{"Deleted or unable to locate by name/alias.",
                                    "Deleted or unable to locate by name/alias."};
const compare::ChangeEntry kAddedUda{"Added UDA \"Flow\"", "Added UDA", "UDA", std::nullopt,
                                     "Flow"};

const ReportHeader kHeader{"Outline Comparison of b.otl to a.otl", "a.otl", "b.otl",
                           "2024-05-01 14:03 +0200", ""};

std::string Text(const KeptRows& rows, const TextReportStyle& style,
                 const ReportHeader& header = kHeader) {
  std::string text;
  EXPECT_TRUE(WriteTextReport(rows, header, style, [&](std::string_view piece) {
    text += piece;
    return true;
  }));
  return text;
}

// A report of two sheets: one with changes, one without, the second cut
// short at the row limit.
class TextReportTest : public ::testing::Test {
 protected:
  TextReportTest() {
    DimensionSheetWriter& writer = report_.writer;
    writer.BeginSheet({"Accounts", compare::Pass::kOriginal, "Accounts"});
    writer.Emit("Freight", kMoved);
    writer.Emit("Utilities", kDeleted);
    writer.BeginSheet({"Year", compare::Pass::kOriginal, "Year"});
    writer.BeginSheet({"Accounts", compare::Pass::kModified, {}});
    writer.Emit("Cola", kAddedUda);
    writer.BeginSheet({"Year", compare::Pass::kModified, {}});
    writer.EndSheet();
  }
  testing::ReportRun report_;
};

TEST_F(TextReportTest, LaysOutSheetsAndBlocksAsTheWorkbookHoldsThem) {
  EXPECT_EQ(Text(report_.rows, {}),
            "Outline Comparison of b.otl to a.otl\n"
            "\n"
            "== Accounts\n"
            "Freight\n"
            "    Moved\n"
            "        Old Parent: \"Costs\"\n"
            "        New Parent: \"Expenses\"\n"
            "Utilities\n"
            "    Deleted or unable to locate by name/alias.\n"
            "Cola\n"
            "    Added UDA \"Flow\"\n"
            "\n"
            "== Year\n"
            "Year\n"
            "    No changes found in this dimension\n");
}

// In git's driver mode the caller's header stands in for the title; the
// filter is named all the same.
TEST_F(TextReportTest, NamesTheFilterWithOrWithoutTheTitle) {
  ReportHeader filtered = kHeader;
  filtered.filter_note = "changes of comment ignored";
  const std::string text = Text(report_.rows, {false, false, false}, filtered);
  EXPECT_TRUE(text.starts_with("Filtered: changes of comment ignored\n\n== Accounts\n")) << text;
}

TEST(TextReportCutTest, TheTruncationRowHasNoMemberLine) {
  testing::ReportRun report;
  report.writer.BeginSheet({"Accounts", compare::Pass::kOriginal, "Accounts"});
  report.writer.Emit("Utilities", kDeleted);
  report.writer.CutReport();
  report.writer.EndSheet();
  const std::string text = Text(report.rows, {false, false, false});
  EXPECT_TRUE(
      text.ends_with("Utilities\n"
                     "    Deleted or unable to locate by name/alias.\n"
                     "    Report truncated: row limit reached\n"))
      << text;
}

// As git colours a diff: deletions and old values red, additions and new
// values green, other changes yellow, headings bold; a row that reports no
// change and the members are not coloured.
TEST_F(TextReportTest, ColoursEachLineByWhatItSays) {
  const std::string text = Text(report_.rows, {true, true, false});
  for (const std::string& line : {
           std::string("\x1b[1mOutline Comparison of b.otl to a.otl\x1b[m\n"),
           std::string("\x1b[1m== Accounts\x1b[m\n"),
           std::string("\nFreight\n"),
           std::string("    \x1b[33mMoved\x1b[m\n"),
           std::string("        \x1b[31mOld Parent: \"Costs\"\x1b[m\n"),
           std::string("        \x1b[32mNew Parent: \"Expenses\"\x1b[m\n"),
           std::string("    \x1b[31mDeleted or unable to locate by name/alias.\x1b[m\n"),
           std::string("    \x1b[32mAdded UDA \"Flow\"\x1b[m\n"),
           std::string("\n    No changes found in this dimension\n"),
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

// On a terminal no text of an outline can act on it: its control characters
// show as ^X. Elsewhere the text is as the cells hold it.
TEST(TextReportControlTest, ShowsControlCharactersOnATerminalOnly) {
  testing::ReportRun report;
  report.writer.BeginSheet({"Accounts", compare::Pass::kOriginal, "Accounts"});
  report.writer.Emit("Bell\x07", {"Added Comment \"\x1b[2J\x7f\"", "Added Comment", "Comment",
                                  std::nullopt, "\x1b[2J\x7f"});
  report.writer.EndSheet();
  const std::string shown = Text(report.rows, {false, false, true});
  EXPECT_NE(shown.find("Bell^G\n    Added Comment \"^[[2J^?\"\n"), std::string::npos) << shown;
  const std::string kept = Text(report.rows, {false, false, false});
  EXPECT_NE(kept.find("Bell\x07\n    Added Comment \"\x1b[2J\x7f\"\n"), std::string::npos);
}

TEST_F(TextReportTest, StopsAtTheFirstFailedWrite) {
  int writes = 0;
  EXPECT_FALSE(WriteTextReport(report_.rows, kHeader, {}, [&](std::string_view) {
    ++writes;
    return writes < 3;
  }));
  EXPECT_EQ(writes, 3);
}

}  // namespace
}  // namespace report
