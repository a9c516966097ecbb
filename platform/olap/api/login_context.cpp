#include "platform/olap/api/login_context.h"

#include "platform/olap/catalog/names.h"
#include "platform/olap/outline/text_rules.h"

namespace olap {

OlapHandle AddLoginContext(OlapHandle instance, const std::string& server,
                           const std::string& catalog_path, const std::string& user) {
  Context context;
  context.instance = instance;
  context.kind = ContextKind::kLogin;
  context.server = server;
  context.catalog_path = catalog_path;
  context.user = user;
  return Registry::Get().AddContext(std::move(context));
}

OlapStatus FindLogin(const char* function, OlapHandle handle, Context*& context) {
  context = Registry::Get().FindContext(handle);
  if (context == nullptr) {
    return Fail(OLAP_STATUS_BAD_HANDLE, std::string(function) + ": unknown or closed context");
  }
  if (context->kind != ContextKind::kLogin) {
    return Fail(OLAP_STATUS_BAD_HANDLE, std::string(function) + ": not a login context");
  }
  return OLAP_OK;
}

OlapStatus LoadForContext(const char* function, const Context& context, LoadedCatalog& catalog,
                          CatalogUser& account) {
  const std::string where = std::string(function) + ": server " + Quoted(context.server) + ": ";
  std::string message;
  if (OlapStatus status = LoadCatalog(context.catalog_path, catalog, message)) {
    return Fail(status, where + message);
  }
  std::optional<CatalogUser> found = catalog.users->Find(context.user);
  if (!found) {
    return Fail(OLAP_STATUS_ACCESS_DENIED,
                where + "user " + Quoted(context.user) + " is no longer in the catalog");
  }
  account = std::move(*found);
  return OLAP_OK;
}

OlapStatus CheckVisible(const CatalogUser& account, std::string_view application,
                        std::string& message) {
  if (auto refused = CheckObjectName(application, "application")) {
    message = *refused;
    return OLAP_STATUS_INVALID_ARGUMENT;
  }
  if (!account.MaySee(application)) {
    message =
        "user " + Quoted(account.name) + " may not see the application " + Quoted(application);
    return OLAP_STATUS_ACCESS_DENIED;
  }
  return OLAP_OK;
}

OlapStatus CheckActivation(const LoadedCatalog& catalog, const CatalogUser& account,
                           std::string_view application, std::string_view database,
                           std::string& message) {
  if (application.empty()) {
    if (database.empty()) return OLAP_OK;
    message = "a database (" + Quoted(database) + ") was named without its application";
    return OLAP_STATUS_INVALID_ARGUMENT;
  }
  if (OlapStatus status = CheckVisible(account, application, message)) return status;
  desktop::FileDescriptor folder;
  return database.empty() ? catalog.directory.OpenApplication(application, folder, message)
                          : catalog.directory.OpenDatabase(application, database, folder, message);
}

}  // namespace olap
