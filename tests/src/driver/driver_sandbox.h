// A user of their own for one test: home, settings, cache and machine-wide
// settings folders in a temporary folder, and on demand a server "srv" whose
// catalog holds Sales.Plan (original.otl) and Sales.Next (modified.otl), with
// the user admin.
//
// In the tests built for a catalog service (OUTLINE_DELTA_TEST_REMOTE, see
// od_add_tests), each server's catalog is served by a service of its own on
// the loopback address, and the settings name the service instead of the
// folder.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/olap/catalog/admin.h"
#include "platform/olap/catalog/user_admin.h"
#include "platform/olap/olap_test_seam.h"
#include "tests/platform/desktop/test_environment.h"
#include "tests/support/file_content.h"
#ifdef OUTLINE_DELTA_TEST_REMOTE
#include <map>

#include "tests/support/loopback_service.h"
#endif

inline constexpr const char* kUser = "admin";
inline constexpr const char* kPassword = "correct horse";

inline std::string DataFile(const std::string& name) {
  return std::string(TEST_DATA_DIR) + "/" + name;
}

class DriverSandbox {
 public:
  DriverSandbox() {
    Set("HOME", dir_ / "home");
    Set("XDG_CONFIG_HOME", dir_ / "config");
    Set("XDG_CACHE_HOME", dir_ / "cache");
    Set("XDG_CONFIG_DIRS", dir_ / "etc");
    Unset("OLAPPATH");
    Unset("OUTLINE_DELTA_PASSWORD");
    Unset("DISPLAY");
    Unset("WAYLAND_DISPLAY");
    OlapTestClearFaults();
  }
  ~DriverSandbox() { OlapTestClearFaults(); }

  const test_support::TemporaryFolder& Dir() const { return dir_; }
  std::string PrivateFolder() const { return dir_ / "cache/outline-delta"; }
  std::string TemporaryOutline(int side) const {
    return PrivateFolder() + "/Outline" + std::to_string(side) + ".otl";
  }

  // The catalog of server "srv", named in the user's client settings.
  void MakeServer() {
    const std::string catalog = dir_ / "catalog";
    std::string message;
    ASSERT_EQ(olap::CreateCatalog(catalog, std::nullopt, message), OLAP_OK) << message;
    ASSERT_EQ(olap::AddDatabase(catalog, "Sales", "Plan", DataFile("original.otl"), message),
              OLAP_OK)
        << message;
    ASSERT_EQ(olap::AddDatabase(catalog, "Sales", "Next", DataFile("modified.otl"), message),
              OLAP_OK)
        << message;
    ASSERT_EQ(olap::AddUser(catalog, kUser, kPassword, message), OLAP_OK) << message;
    std::vector<std::string> warnings;
    ASSERT_EQ(olap::GrantApplications(catalog, kUser, "*", warnings, message), OLAP_OK) << message;
    dir_.Write("config/olap/client.ini", "[Servers]\n" + ServerLines("srv", catalog));
  }

  // The lines of [Servers] that name the server: its catalog's folder, or
  // the service that serves it.
  std::string ServerLines(const std::string& server, const std::string& catalog) {
#ifdef OUTLINE_DELTA_TEST_REMOTE
    auto& service = services_[server];
    service = std::make_unique<test_support::LoopbackService>(
        dir_.Path() / ("service-" + server),
        test_support::LoopbackConfiguration({{"catalog", catalog}}));
    return service->SettingsLines(server);
#else
    return server + " = " + catalog + "\n";
#endif
  }

  // original.otl and modified.otl in the folder: `dimensions` dimensions of
  // `members` members each, every member renamed, so that the report has a
  // row for each member of each side.
  void WriteRenamedPair(int dimensions, int members) const {
    for (const char* side : {"original", "modified"}) {
      std::string outline = "<outline>\n";
      for (int dimension = 0; dimension < dimensions; ++dimension) {
        outline += "<dimension name=\"D" + std::to_string(dimension) + "\">\n";
        for (int member = 0; member < members; ++member) {
          outline += "<member name=\"" + std::string(side) + std::to_string(dimension) + "_" +
                     std::to_string(member) + "\"/>\n";
        }
        outline += "</dimension>\n";
      }
      dir_.Write(std::string(side) + ".otl", outline + "</outline>\n");
    }
  }

  void Set(const std::string& name, const std::string& value) {
    variables_.push_back(std::make_unique<ScopedEnvironmentVariable>(name, value));
  }
  void Unset(const std::string& name) {
    variables_.push_back(std::make_unique<ScopedEnvironmentVariable>(name, std::nullopt));
  }

 private:
  test_support::TemporaryFolder dir_;
  std::vector<std::unique_ptr<ScopedEnvironmentVariable>> variables_;
#ifdef OUTLINE_DELTA_TEST_REMOTE
  std::map<std::string, std::unique_ptr<test_support::LoopbackService>> services_;
#endif
};
