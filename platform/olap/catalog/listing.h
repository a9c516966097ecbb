// What a catalog holds, as the administrator lists it: whether it lets
// logins in, its applications with their databases, and its users with what
// they may see and whether they must change their password. Never a hash.
#pragma once

#include <string>
#include <vector>

#include "platform/olap/catalog/users.h"
#include "platform/olap/olap_api.h"

namespace olap {

struct CatalogListing {
  struct Application {
    std::string name;
    std::vector<std::string> databases;
  };
  struct User {
    std::string name;
    MustChange must_change = MustChange::kNo;
    bool all_applications = false;
    std::vector<std::string> applications;
  };
  bool connections_enabled = true;
  // In byte order of their names; users in the order of users.ini.
  std::vector<Application> applications;
  std::vector<User> users;
};

OlapStatus ListCatalog(const std::string& catalog, CatalogListing& listing, std::string& message);

// One line per fact, its fields separated by tabs (names hold no tab or
// comma):
//   connections  enabled|disabled
//   application  NAME  DATABASE,DATABASE...
//   user         NAME  expired|first-login|no  *|APPLICATION,APPLICATION...
std::string FormatListing(const CatalogListing& listing);

}  // namespace olap
