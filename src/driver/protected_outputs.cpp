/*
 * Gathers the paths from the run's file names and from the catalogs of the client settings, so the
 * run must have filled in OriginalFile and ModifiedFile before the call; an empty name adds
 * nothing.
 */
#include "src/driver/protected_outputs.h"

#include "platform/desktop/private_folder.h"
#include "platform/olap/api/client_settings.h"
#include "platform/olap/catalog/directory.h"

namespace driver {

desktop::ProtectedPaths OutputsProtected(const RunState& run) {
  desktop::ProtectedPaths protected_paths{{}, desktop::PrivateFolderPath()};
  for (const std::string& file : {run.OriginalFile, run.ModifiedFile}) {
    if (!file.empty()) protected_paths.files.push_back(file);
  }
  for (const std::string& catalog : olap::NamedServerCatalogs()) {
    for (std::string& file : olap::CatalogFiles(catalog)) {
      protected_paths.files.push_back(std::move(file));
    }
  }
  return protected_paths;
}

}  // namespace driver
