/*
 * Checks which folder and file name are proposed for saving a comparison report. One table drives
 * the test: each row sets OLAPPATH, asks for the path that goes with a spec and compares it with
 * the expected string, while HOME points into a temporary folder throughout. The expected name is
 * the last part of the spec, with its extension and letter case kept, followed by "_changes.xls".
 */
#include "src/report/save_proposal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/platform/desktop/test_environment.h"

namespace {

TEST(ProposedReportPathTest, NamesTheModifiedSpecInTheClientFolderOrTheHomeFolder) {
  test_support::TemporaryFolder folder;
  const std::string olap = folder / "olap";
  std::filesystem::create_directories(olap + "/Client");
  // This folder exists but holds no Client folder, so its rows show that a set OLAPPATH is not
  // enough by itself.
  const std::string bare = folder / "bare";
  std::filesystem::create_directories(bare);
  const std::string home = folder / "home";
  ScopedEnvironmentVariable home_variable("HOME", home);
  const struct {
    std::optional<std::string> olap_path;
    std::string spec;
    std::string expected;
  } cases[] = {
      {olap, "srv:Sales.Next", olap + "/Client/srv:Sales.Next_changes.xls"},
      // Without the client's folder of outline files, the home folder.
      {bare, "srv:Sales.Next", home + "/srv:Sales.Next_changes.xls"},
      {std::nullopt, "srv:Sales.Next", home + "/srv:Sales.Next_changes.xls"},
      // A file spec names the file, not the folders it lies in.
      {olap, "/data/plans/Revised.otl", olap + "/Client/Revised.otl_changes.xls"},
      {std::nullopt, "plans/Revised.OTL", home + "/Revised.OTL_changes.xls"},
      {std::nullopt, "Revised.otl", home + "/Revised.otl_changes.xls"},
  };
  for (const auto& c : cases) {
    ScopedEnvironmentVariable olap_variable("OLAPPATH", c.olap_path);
    EXPECT_EQ(report::ProposedReportPath(c.spec), c.expected) << c.olap_path.value_or("unset");
  }
}

}  // namespace
