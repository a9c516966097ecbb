// The whole batch run on the example outline pair: the saved workbook holds
// exactly the reviewed report, sheet by sheet and row by row; what the run
// writes beside it for scripts (the JSON rows, the summary, the exit status
// of --exit-code) agrees with it, there and on a pair with every kind of
// change.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "src/driver/program.h"
#include "tests/support/file_content.h"
#include "tests/support/report_contents.h"
#include "tests/support/temporary_folder.h"

namespace driver {
namespace {

using test_support::ReadReportFile;
using test_support::ReadSavedWorkbook;
using test_support::ReportRow;
using test_support::ReportSheet;

class ExamplesReport : public ::testing::Test {
 protected:
  void SetUp() override {
    // The run's settings and private folder stay inside the test's folder.
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_DIRS"}) {
      setenv(variable, folder_.Path().c_str(), 1);
    }
    unsetenv("OLAPPATH");
  }
  struct Run {
    int status;
    std::string out;
    std::string err;
  };
  Run Compare(const std::string& original, const std::string& modified,
              std::vector<std::string> options = {}) {
    std::vector<std::string> arguments = {"-1", original, "-2", modified, "-o", Report()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::ostringstream out, err;
    const int status = RunProgram(arguments, out, err);
    return {status, out.str(), err.str()};
  }
  std::string Report() const { return folder_ / "report.xlsx"; }

  test_support::TemporaryFolder folder_;
};

const std::string kOriginal = EXAMPLES_DIR "/Bicycles-original.otl";
const std::string kModified = EXAMPLES_DIR "/Bicycles-modified.otl";
const std::string kEveryChangeOriginal =
    TEST_DATA_DIR "/../../compare/data/every_change_original.otl";
const std::string kEveryChangeModified =
    TEST_DATA_DIR "/../../compare/data/every_change_modified.otl";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What a change text says its kind is: its first line without the values it
// names. None for the row of a sheet without changes.
std::optional<std::string> KindShownBy(const std::string& text) {
  if (text == "No changes found in this dimension") return std::nullopt;
  std::string kind = text.substr(0, text.find('\n'));
  if (kind.starts_with("Renamed to \"")) return "Renamed";
  if (kind.starts_with("Added (Shared Member Under [")) return "Added (Shared Member)";
  return kind.substr(0, kind.find(" \""));
}

// Every JSON row is the workbook's row at the same place, sheet by sheet and
// row by row, its kind the one its change text shows.
void ExpectSameRows(const std::vector<std::string>& json_lines,
                    const std::vector<ReportSheet>& workbook) {
  std::vector<std::string> from_json, from_workbook;
  for (const std::string& line : json_lines) {
    const nlohmann::json row = nlohmann::json::parse(line);
    const std::string change = row.at("change");
    from_json.push_back(std::string(row.at("sheet")) + " | " + std::string(row.at("member")) +
                        " | " + change);
    EXPECT_EQ(row.at("kind"), KindShownBy(change).value_or(change)) << line;
  }
  for (const ReportSheet& sheet : workbook) {
    for (const ReportRow& row : sheet.rows) {
      from_workbook.push_back(sheet.name + " | " + row.label + " | " + row.text);
    }
  }
  EXPECT_EQ(from_json, from_workbook);
}

TEST_F(ExamplesReport, MatchesTheReviewedReport) {
  const Run run = Compare(kOriginal, kModified);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "") << "nothing beside the workbook unless asked for";
  EXPECT_EQ(ReadSavedWorkbook(Report()), ReadReportFile(TEST_DATA_DIR "/bicycles_report.txt"));
}

TEST_F(ExamplesReport, JsonRowsAreTheWorkbooksRows) {
  const std::string json = folder_ / "rows.jsonl";
  const Run run = Compare(kOriginal, kModified, {"--json", json});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  ExpectSameRows(Lines(test_support::FileContent(json)), ReadSavedWorkbook(Report()));
}

// The reviewed rows hold every field of every kind: the values as the
// outlines have them (a carriage-return-line-feed pair, a tab), and the cells'
// texts as the cells hold them (a label with a text prefix, the pair gone,
// the tab widened).
TEST_F(ExamplesReport, JsonRowsOfEveryKindOfChangeAreTheReviewedOnes) {
  const Run run = Compare(kEveryChangeOriginal, kEveryChangeModified, {"--json", "-"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Lines(run.out),
            Lines(test_support::FileContent(TEST_DATA_DIR "/every_change_rows.jsonl")));
  ExpectSameRows(Lines(run.out), ReadSavedWorkbook(Report()));
}

// The counts of the reviewed report's rows, per sheet and kind, in the
// order the kinds first appear on each sheet.
TEST_F(ExamplesReport, SummaryCountsTheReviewedReport) {
  std::string expected;
  size_t total = 0;
  for (const ReportSheet& sheet : ReadReportFile(TEST_DATA_DIR "/bicycles_report.txt")) {
    std::vector<std::pair<std::string, size_t>> counts;
    for (const ReportRow& row : sheet.rows) {
      const std::optional<std::string> kind = KindShownBy(row.text);
      if (!kind) continue;
      const auto counted = std::find_if(counts.begin(), counts.end(),
                                        [&](const auto& count) { return count.first == *kind; });
      if (counted == counts.end()) {
        counts.emplace_back(*kind, 1);
      } else {
        ++counted->second;
      }
      ++total;
    }
    for (const auto& [kind, count] : counts) {
      expected += sheet.name + "\t" + kind + "\t" + std::to_string(count) + "\n";
    }
  }
  ASSERT_EQ(total, 55u);
  const Run run = Compare(kOriginal, kModified, {"--summary"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, expected + "Total\t\t55\n");
}

// jq reads standard output to its end: the summary keeps out of the rows.
TEST_F(ExamplesReport, SummaryGoesToStandardErrorBesideJsonRowsOnStandardOutput) {
  const Run rows = Compare(kOriginal, kModified, {"--json", "-"});
  const Run summary = Compare(kOriginal, kModified, {"--summary"});
  const Run both = Compare(kOriginal, kModified, {"--json", "-", "--summary"});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out, rows.out);
  EXPECT_EQ(both.err, summary.out);
}

// As diff: 0 no change, 1 changes, 2 trouble; without the option, 0 for a
// saved report and 1 for a failed run.
TEST_F(ExamplesReport, ExitCodeTellsNoChangeFromChangesFromTrouble) {
  const std::string broken = folder_.Write("broken.otl", "<outline><dimension>");
  const struct {
    const char* name;
    std::string original;
    std::string modified;
    std::vector<std::string> options;
    int status;
  } cases[] = {
      {"no change", kOriginal, kOriginal, {"--exit-code"}, 0},
      {"changes", kOriginal, kModified, {"--exit-code"}, 1},
      {"the run failed", broken, kModified, {"--exit-code"}, 2},
      {"the command line is unusable", kOriginal, kModified, {"--exit-code", "-x"}, 2},
      {"changes, without the option", kOriginal, kModified, {}, 0},
      {"the run failed, without the option", broken, kModified, {}, 1},
  };
  for (const auto& c : cases) {
    const Run run = Compare(c.original, c.modified, c.options);
    EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
  }
}

TEST_F(ExamplesReport, NoChangeSummarisesToZero) {
  const Run run = Compare(kOriginal, kOriginal, {"--summary", "--exit-code"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Total\t\t0\n");
}

// A failed run leaves no JSON rows and prints no summary: a script must not
// read them as a report without changes.
TEST_F(ExamplesReport, AFailedRunWritesNothingBesideTheReport) {
  const std::string broken = folder_.Write("broken.otl", "<outline><dimension>");
  const std::string json = folder_ / "rows.jsonl";
  const Run run = Compare(broken, kModified, {"--json", json, "--summary"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(std::filesystem::exists(json));
}

}  // namespace
}  // namespace driver
