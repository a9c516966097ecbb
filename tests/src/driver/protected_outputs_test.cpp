/*
 * Checks which outputs a run must not overwrite: the private folder as a whole, and single files
 * gathered from the run's own outlines and from the catalogs that the settings name. The sandbox's
 * server supplies the user's catalog, a second catalog is entered in the machine's settings, and
 * one call collects both.
 */
#include "src/driver/protected_outputs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/olap/catalog/admin.h"
#include "tests/src/driver/driver_sandbox.h"

namespace {

using ::testing::UnorderedElementsAreArray;

// The catalogs of the user's and of the machine's settings, whatever the
// letter case of their section, with all they keep.
TEST(OutputsProtectedTest, AreTheRunsOutlinesTheCatalogsFilesAndThePrivateFolder) {
  DriverSandbox sandbox;
  sandbox.MakeServer();
  const std::string machine = sandbox.Dir() / "machine-catalog";
  std::string message;
  ASSERT_EQ(olap::CreateCatalog(machine, std::nullopt, message), OLAP_OK) << message;
  // The section is written in lower case here, so a lookup that minds letter case would miss this
  // catalog. It holds no database, so it adds just its two .ini files to the expected list.
  sandbox.Dir().Write("etc/olap.ini", "[servers]\nother = " + machine + "\n");
  driver::RunState run;
  run.OriginalFile = DataFile("original.otl");

  const desktop::ProtectedPaths protected_paths = driver::OutputsProtected(run);
  EXPECT_EQ(protected_paths.folder, sandbox.PrivateFolder());
  const std::string catalog = sandbox.Dir() / "catalog";
  EXPECT_THAT(protected_paths.files,
              UnorderedElementsAreArray({DataFile("original.otl"), catalog + "/catalog.ini",
                                         catalog + "/users.ini", catalog + "/Sales/Next/Next.otl",
                                         catalog + "/Sales/Plan/Plan.otl", machine + "/catalog.ini",
                                         machine + "/users.ini"}));
}

}  // namespace
