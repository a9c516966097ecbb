// The whole batch run on the example outline pair: the saved workbook holds
// exactly the reviewed report, sheet by sheet and row by row; what the run
// writes beside it for scripts and people (the JSON rows, the summary, the
// exit status of --exit-code, the text and the HTML page) agrees with it,
// there and on a pair with every kind of change; the filters leave out the
// same for every output.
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
    options.insert(options.begin(), {"-o", Report()});
    return CompareWithout(original, modified, options);
  }
  // Without the workbook, unless the options name it.
  Run CompareWithout(const std::string& original, const std::string& modified,
                     const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {"-1", original, "-2", modified};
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

// The text report read back: "== NAME" starts a sheet, a line without indent
// is a member, a line indented by four starts a change (of no member when
// no member line comes right before it), one indented by eight goes on with
// it.
std::vector<ReportSheet> ReadTextReport(const std::string& text) {
  std::vector<ReportSheet> sheets;
  std::optional<std::string> member;
  for (const std::string& line : Lines(text)) {
    if (line.starts_with("== ")) {
      sheets.push_back({line.substr(3), {}});
    } else if (sheets.empty() || line.empty()) {
      continue;
    } else if (line.starts_with("        ")) {
      sheets.back().rows.back().text += "\n" + line.substr(8);
    } else if (line.starts_with("    ")) {
      sheets.back().rows.push_back({member.value_or(""), line.substr(4)});
      member.reset();
    } else {
      member = line;
    }
  }
  return sheets;
}

std::string HtmlUnescaped(std::string text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      i = text.find('>', i);
      continue;
    }
    if (text[i] != '&') {
      plain += text[i];
      continue;
    }
    const size_t end = text.find(';', i);
    const std::string entity = text.substr(i, end - i + 1);
    plain += entity == "&lt;"     ? "<"
             : entity == "&gt;"   ? ">"
             : entity == "&amp;"  ? "&"
             : entity == "&quot;" ? "\""
                                  : "'";
    i = end;
  }
  return plain;
}

// The text between `open` and `close` after `from`, which moves past it;
// none when there is no more.
std::optional<std::string> Between(const std::string& page, const std::string& open,
                                   const std::string& close, size_t& from) {
  const size_t start = page.find(open, from);
  if (start == std::string::npos) return std::nullopt;
  const size_t end = page.find(close, start + open.size());
  from = end + close.size();
  return page.substr(start + open.size(), end - start - open.size());
}

// The HTML page read back: each section's heading and the cells of its rows,
// their markup taken away.
std::vector<ReportSheet> ReadHtmlReport(const std::string& page) {
  std::vector<ReportSheet> sheets;
  size_t section = 0;
  while (std::optional<std::string> body =
             Between(page, "<section class=\"sheet\"", "</section>", section)) {
    size_t at = 0;
    Between(*body, "<h2", ">", at);
    ReportSheet sheet{HtmlUnescaped(*Between(*body, "", "</h2>", at)), {}};
    while (Between(*body, "<tr class=\"row ", "\">", at)) {
      const std::string member = *Between(*body, "<td class=\"member\">", "</td>", at);
      const std::string change = *Between(*body, "<td class=\"change\">", "</td>", at);
      sheet.rows.push_back({HtmlUnescaped(member), HtmlUnescaped(change)});
    }
    sheets.push_back(sheet);
  }
  return sheets;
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

TEST_F(ExamplesReport, TextAndHtmlAreTheWorkbooksRowsOnEitherPair) {
  const std::string text = folder_ / "report.txt";
  const std::string html = folder_ / "report.html";
  for (const auto& [original, modified] :
       {std::pair{kOriginal, kModified}, std::pair{kEveryChangeOriginal, kEveryChangeModified}}) {
    const Run run = Compare(original, modified, {"--text", text, "--html", html});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const std::vector<ReportSheet> workbook = ReadSavedWorkbook(Report());
    EXPECT_EQ(ReadTextReport(test_support::FileContent(text)), workbook) << modified;
    EXPECT_EQ(ReadHtmlReport(test_support::FileContent(html)), workbook) << modified;
  }
}

// Without -o there is no workbook: the other outputs are the report, the same
// as beside one; the summary keeps out of standard output that carries one.
TEST_F(ExamplesReport, AnotherOutputDoesWithoutTheWorkbook) {
  const Run beside = Compare(kOriginal, kModified, {"--text", "-"});
  const Run json_beside = Compare(kOriginal, kModified, {"--json", "-"});
  std::filesystem::remove(Report());
  const Run alone = CompareWithout(kOriginal, kModified, {"--text", "-", "--summary"});
  ASSERT_EQ(alone.status, 0) << alone.err;
  EXPECT_EQ(alone.out, beside.out);
  EXPECT_TRUE(alone.err.ends_with("Total\t\t55\n")) << alone.err;
  EXPECT_FALSE(std::filesystem::exists(Report()));
  const Run json = CompareWithout(kOriginal, kModified, {"--json", "-", "--exit-code"});
  EXPECT_EQ(json.status, 1) << "changes found";
  EXPECT_EQ(json.out, json_beside.out);
  EXPECT_FALSE(std::filesystem::exists(Report()));
}

// The rows of the sheets named, whatever their letter case, as the full
// report has them; every output filtered alike and saying so.
TEST_F(ExamplesReport, DimensionsLimitEveryOutputToTheirSheets) {
  const Run whole = Compare(kOriginal, kModified);
  ASSERT_EQ(whole.status, 0) << whole.err;
  const std::vector<ReportSheet> all = ReadSavedWorkbook(Report());
  const std::string text = folder_ / "report.txt";
  const Run run =
      Compare(kOriginal, kModified,
              {"--dimension", "accounts", "--dimension", "Version", "--json", "-", "--text", text});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<ReportSheet> limited = ReadSavedWorkbook(Report());
  EXPECT_EQ(limited, (std::vector<ReportSheet>{all[1], all[4]}));
  ExpectSameRows(Lines(run.out), limited);
  EXPECT_EQ(ReadTextReport(test_support::FileContent(text)), limited);
  EXPECT_NE(test_support::FileContent(text).find(
                "\nFiltered: only the dimensions \"accounts\" and \"Version\"\n"),
            std::string::npos);
}

// A renamed dimension named by its old name keeps the rows of its members
// added under the new one; the other dimensions are left out.
TEST_F(ExamplesReport, ARenamedDimensionKeepsItsRows) {
  const std::string original = folder_.Write("original.otl", R"(<outline version="1">
  <dimension name="Year"><member name="Jan"/></dimension>
  <dimension name="Market"><member name="East"/></dimension>
</outline>)");
  const std::string modified = folder_.Write("modified.otl", R"(<outline version="1">
  <dimension name="Year"><member name="Feb"/></dimension>
  <dimension name="Region"><alias>Market</alias><member name="East"/><member name="West"/></dimension>
</outline>)");
  const Run run = Compare(original, modified, {"--dimension", "market"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadSavedWorkbook(Report()),
            (std::vector<ReportSheet>{{"Market",
                                       {{"Market", "Renamed to \"Region\""},
                                        {"Market", "Added Alias \"Market\""},
                                        {"West", "Added or unable to locate by name/alias."}}}}));
}

TEST_F(ExamplesReport, ADimensionOfNeitherOutlineIsRefused) {
  const Run run = Compare(kOriginal, kModified, {"--dimension", "Scenario", "--text", "-"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "outline-delta: --dimension \"Scenario\" names no dimension of either outline; the "
            "dimensions are \"Period\", \"Accounts\", \"Product\", \"Region\", \"Version\", "
            "\"Channel\", \"Frame Material\", \"Wheel Size\", \"Launch Year\"\n");
  EXPECT_FALSE(std::filesystem::exists(Report()));
}

// The rows of the ignored properties go from every output and from the
// counts; a sheet whose only change was ignored gets its no-changes row.
TEST_F(ExamplesReport, IgnoredPropertiesLeaveEveryOutput) {
  const Run whole = Compare(kOriginal, kModified, {"--json", "-"});
  const Run run = Compare(kOriginal, kModified,
                          {"--ignore", "comment,Dimension Storage option", "--json", "-",
                           "--summary", "--html", folder_ / "report.html"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> expected;
  for (const std::string& line : Lines(whole.out)) {
    const nlohmann::json row = nlohmann::json::parse(line);
    const std::string property = row.value("property", "");
    if (property == "Comment") continue;
    if (property == "Dimension Storage option") {
      expected.push_back(
          R"({"sheet":"Version","member":"Version","change":"No changes found in this dimension","kind":"No changes found in this dimension"})");
      continue;
    }
    expected.push_back(line);
  }
  EXPECT_EQ(Lines(run.out), expected);
  const std::vector<ReportSheet> workbook = ReadSavedWorkbook(Report());
  ExpectSameRows(Lines(run.out), workbook);
  EXPECT_EQ(ReadHtmlReport(test_support::FileContent(folder_ / "report.html")), workbook);
  EXPECT_TRUE(run.err.ends_with("Total\t\t50\n")) << run.err;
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
