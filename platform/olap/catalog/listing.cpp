/*
 * Gathers a catalog's settings, folders and users into one CatalogListing and turns such a listing
 * into tab-separated text. ListCatalog takes all three from a single LoadedCatalog and stops at
 * the first failure. FormatListing reads no files and works from the struct alone.
 */
#include "platform/olap/catalog/listing.h"

#include "platform/olap/catalog/access.h"
#include "platform/olap/outline/text_rules.h"

namespace olap {

OlapStatus ListCatalog(const std::string& catalog, CatalogListing& listing, std::string& message) {
  LoadedCatalog loaded;
  if (OlapStatus status = LoadCatalog(catalog, loaded, message)) return status;
  // Reset only after loading worked, so a failed load leaves the caller's listing alone; a later
  // failure leaves it partly filled.
  listing = {};
  listing.connections_enabled = loaded.settings->ConnectionsEnabled();
  std::vector<std::string> applications;
  if (OlapStatus status = CatalogDirectory::ListFolders(
          loaded.directory.fd(), "the catalog " + catalog, applications, message)) {
    return status;
  }
  for (const std::string& application : applications) {
    desktop::FileDescriptor folder;
    if (OlapStatus status = loaded.directory.OpenApplication(application, folder, message)) {
      return status;
    }
    CatalogListing::Application& listed = listing.applications.emplace_back();
    listed.name = application;
    if (OlapStatus status = CatalogDirectory::ListFolders(
            folder.get(), "the application " + Quoted(application), listed.databases, message)) {
      return status;
    }
  }
  for (const CatalogUser& user : loaded.users->Users()) {
    // Filled by position, so the order must match the fields of CatalogListing::User.
    listing.users.push_back(
        {user.name, user.must_change, user.all_applications, user.applications});
  }
  return OLAP_OK;
}

std::string FormatListing(const CatalogListing& listing) {
  std::string text =
      std::string("connections\t") + (listing.connections_enabled ? "enabled" : "disabled") + "\n";
  for (const CatalogListing::Application& application : listing.applications) {
    text += "application\t" + application.name + "\t" + JoinApplicationList(application.databases) +
            "\n";
  }
  for (const CatalogListing::User& user : listing.users) {
    // "*" cannot be mistaken for an application, since CheckObjectName refuses that name.
    text += "user\t" + user.name + "\t" + std::string(MustChangeText(user.must_change)) + "\t" +
            (user.all_applications ? "*" : JoinApplicationList(user.applications)) + "\n";
  }
  return text;
}

}  // namespace olap
