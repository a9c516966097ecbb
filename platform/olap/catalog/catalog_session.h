// A login to a catalog folder. The password is checked against the catalog's
// hash; afterwards every call reads the catalog afresh, so that a change the
// administrator makes (a revoked grant, a removed user) counts at once, and
// reaches into it only through CatalogDirectory. The catalog service answers
// its clients through the same class.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/file_descriptor.h"
#include "platform/olap/catalog/access.h"
#include "platform/olap/catalog/server_session.h"

namespace olap {

class CatalogSession final : public ServerSession {
 public:
  // Loads the catalog, checks that it takes connections and that the
  // password is the user's, then what the request asks for: a password that
  // need not change first, the new password stored, the database activated.
  // A wrong password and an unknown user are refused alike, after the same
  // amount of work.
  static OlapStatus Open(const std::string& catalog_path, const LoginRequest& request,
                         std::unique_ptr<CatalogSession>& session, std::string& message);

  const std::string& user() const { return user_; }

  OlapStatus CheckActivation(std::string_view application, std::string_view database,
                             std::string& message) override;
  OlapStatus ListApplications(std::vector<std::string>& names, std::string& message) override;
  OlapStatus ListDatabases(std::string_view application, std::vector<std::string>& names,
                           std::string& message) override;
  OlapStatus CopyOutline(std::string_view application, std::string_view database,
                         desktop::AtomicFileWriter& writer, std::string& message) override;
  void Logout() override {}

  // The database's outline file open for reading, after the checks of
  // CopyOutline; `label` names the file in messages.
  OlapStatus OpenOutline(std::string_view application, std::string_view database,
                         desktop::FileDescriptor& file, std::string& label,
                         std::string& message) const;

 private:
  CatalogSession(std::string catalog_path, std::string user)
      : catalog_path_(std::move(catalog_path)), user_(std::move(user)) {}

  // The catalog and the user's account as they are now. A user who has left
  // the catalog since the login sees nothing.
  OlapStatus Load(LoadedCatalog& catalog, CatalogUser& account, std::string& message) const;

  std::string catalog_path_;
  std::string user_;
};

}  // namespace olap
