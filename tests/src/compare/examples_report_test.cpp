// The whole batch run on the example outline pair: the saved workbook holds
// exactly the reviewed report, sheet by sheet and row by row.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "src/driver/program.h"
#include "tests/src/compare/report_contents.h"
#include "tests/support/temporary_folder.h"

namespace compare::testing {
namespace {

std::string Unescape(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      plain += text[i];
      continue;
    }
    const char escaped = text[++i];
    plain += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
  }
  return plain;
}

// The report file format: "== NAME" starts a sheet, each other line is a row
// (label, tab, change text); "#" lines and empty lines are comments.
std::vector<ReportSheet> ReadReportFile(const std::string& path) {
  std::ifstream file(path);
  EXPECT_TRUE(file) << "cannot read " << path;
  std::vector<ReportSheet> sheets;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line.starts_with("#")) continue;
    if (line.starts_with("== ")) {
      sheets.push_back({line.substr(3), {}});
      continue;
    }
    const size_t tab = line.find('\t');
    if (sheets.empty() || tab == std::string::npos) {
      ADD_FAILURE() << "not a row: " << line;
      continue;
    }
    sheets.back().rows.push_back({Unescape(line.substr(0, tab)), Unescape(line.substr(tab + 1))});
  }
  return sheets;
}

class ExamplesReport : public ::testing::Test {
 protected:
  void SetUp() override {
    // The run's settings and private folder stay inside the test's folder.
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_DIRS"}) {
      setenv(variable, folder_.Path().c_str(), 1);
    }
    unsetenv("OLAPPATH");
  }
  test_support::TemporaryFolder folder_;
};

TEST_F(ExamplesReport, MatchesTheReviewedReport) {
  const std::string report = folder_ / "report.xlsx";
  std::ostringstream out, err;
  const int status = driver::RunProgram({"-1", EXAMPLES_DIR "/Bicycles-original.otl", "-2",
                                         EXAMPLES_DIR "/Bicycles-modified.otl", "-o", report},
                                        out, err);
  ASSERT_EQ(status, 0) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(ReadSavedWorkbook(report), ReadReportFile(TEST_DATA_DIR "/bicycles_report.txt"));
}

}  // namespace
}  // namespace compare::testing
