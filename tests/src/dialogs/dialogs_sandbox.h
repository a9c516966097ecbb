// A user of their own for the dialogs' tests (see DriverSandbox), with any
// number of servers: catalogs in which the user admin may see everything,
// named in the user's client settings together with the [Login] defaults.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/olap/catalog/admin.h"
#include "platform/olap/catalog/user_admin.h"
#include "tests/src/driver/driver_sandbox.h"

class DialogsSandbox : public DriverSandbox {
 public:
  using Databases = std::vector<std::pair<std::string, std::string>>;

  // The example catalog's outlines: Revised for every database named Next,
  // Basic for the others.
  static std::string OutlineOf(const std::string& database) {
    return std::string(EXAMPLES_DIR) + "/catalog/Sample/" +
           (database == "Next" ? "Revised/Revised.otl" : "Basic/Basic.otl");
  }

  // Application Sales with the databases Plan and Next, unless told
  // otherwise; without `grant` the user may open none of them.
  std::string AddServer(const std::string& server,
                        const Databases& databases = {{"Sales", "Plan"}, {"Sales", "Next"}},
                        bool grant = true) {
    const std::string catalog = Dir() / ("catalog-" + server);
    std::string message;
    EXPECT_EQ(olap::CreateCatalog(catalog, std::nullopt, message), OLAP_OK) << message;
    for (const auto& [application, database] : databases) {
      EXPECT_EQ(olap::AddDatabase(catalog, application, database, OutlineOf(database), message),
                OLAP_OK)
          << message;
    }
    EXPECT_EQ(olap::AddUser(catalog, kUser, kPassword, message), OLAP_OK) << message;
    std::vector<std::string> warnings;
    if (grant) {
      EXPECT_EQ(olap::GrantApplications(catalog, kUser, "*", warnings, message), OLAP_OK)
          << message;
    }
    servers_[server] = ServerLines(server, catalog);
    WriteSettings();
    return catalog;
  }

  // The keys of the [Login] section, one "key = value" line each.
  void SetLoginSection(const std::vector<std::string>& lines) {
    login_lines_ = lines;
    WriteSettings();
  }

  std::string Catalog(const std::string& server) { return Dir() / ("catalog-" + server); }

 private:
  void WriteSettings() {
    std::string text = "[Servers]\n";
    for (const auto& [server, lines] : servers_) text += lines;
    text += "[Login]\n";
    for (const std::string& line : login_lines_) text += line + "\n";
    Dir().Write("config/olap/client.ini", text);
  }

  // The lines of [Servers] that name each server.
  std::map<std::string, std::string> servers_;
  std::vector<std::string> login_lines_;
};
