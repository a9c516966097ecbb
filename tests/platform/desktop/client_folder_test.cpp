/*
 * Checks which folder under OLAPPATH is taken as the client's, on folders made for each case, and
 * that nothing is found when the variable or the folder it names is missing.
 */
#include "platform/desktop/client_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/platform/desktop/test_environment.h"

namespace {

TEST(ClientFolderTest, FindsTheClientFolderInAnyLetterCase) {
  // The exact "Client" wins over other spellings. Without it CLIENT is expected before client,
  // though client is made first. The name must match whole, and a plain file called Client does
  // not count.
  const struct {
    std::vector<std::string> folders;
    std::vector<std::string> files;
    std::optional<std::string> expected;
  } cases[] = {
      {{"Client"}, {}, "Client"},
      {{"CLIENT"}, {}, "CLIENT"},
      {{"client", "CLIENT"}, {}, "CLIENT"},
      {{"CLIENT", "Client", "client"}, {}, "Client"},
      {{"Clients", "Bin"}, {}, std::nullopt},
      {{}, {"Client"}, std::nullopt},
      {{}, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    test_support::TemporaryFolder olap;
    for (const std::string& folder : c.folders) std::filesystem::create_directory(olap / folder);
    for (const std::string& file : c.files) olap.Write(file, "not a folder");
    ScopedEnvironmentVariable olap_path("OLAPPATH", olap.Path().string());
    const std::optional<std::string> found = desktop::ClientFolder();
    EXPECT_EQ(found, c.expected ? std::optional(olap / *c.expected) : std::nullopt)
        << (c.folders.empty() ? "no folder" : c.folders[0]);
  }
}

TEST(ClientFolderTest, NoneWithoutTheClientsFolder) {
  for (const std::optional<std::string>& olap_path :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>("/nonexistent/olap")}) {
    // nullopt leaves the variable unset, which is a different case from set but empty.
    ScopedEnvironmentVariable variable("OLAPPATH", olap_path);
    EXPECT_EQ(desktop::ClientFolder(), std::nullopt) << olap_path.value_or("unset");
  }
}

}  // namespace
