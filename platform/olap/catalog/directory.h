// The safe way into a catalog: every folder and file below the catalog's own
// folder is opened relative to its parent, one name at a time, and a symbolic
// link is never followed, so that no name and no link planted in the catalog
// can lead outside it. Each call returns a status of the client API and, on
// failure, a message naming the catalog and what is wrong.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/file_descriptor.h"
#include "platform/olap/olap_api.h"

namespace olap {

// The modes of what the catalog's own commands make in it. A catalog shared
// with a group (made by init --group) has a group-readable, set-group-ID
// folder: its new files and folders are then readable by the group too, and
// belong to it.
inline constexpr unsigned kCatalogFileMode = 0600;
inline constexpr unsigned kCatalogFolderMode = 0755;
inline constexpr unsigned kGroupCatalogFileMode = 0640;
inline constexpr unsigned kGroupCatalogFolderMode = 02750;

// How long a change waits for a catalog's update lock, and whom it tells,
// once it has waited a second, that it waits and for what.
struct CatalogLockWait {
  std::chrono::milliseconds limit{std::chrono::seconds(30)};
  std::function<void(const std::string& waiting)> notice;
};

// The wait of every later change in this process, 30 seconds without a
// notice unless a ScopedCatalogLockWait sets another.
const CatalogLockWait& CurrentCatalogLockWait();

// Sets the wait; the one before comes back when this object goes.
class ScopedCatalogLockWait {
 public:
  explicit ScopedCatalogLockWait(CatalogLockWait wait);
  ~ScopedCatalogLockWait();
  ScopedCatalogLockWait(const ScopedCatalogLockWait&) = delete;
  ScopedCatalogLockWait& operator=(const ScopedCatalogLockWait&) = delete;

 private:
  CatalogLockWait previous_;
};

class CatalogDirectory {
 public:
  // Opens the catalog's folder. The path itself may pass through links (it
  // comes from the administrator's settings); the folder must hold
  // catalog.ini. OLAP_STATUS_CATALOG_ERROR when it does not.
  OlapStatus Open(const std::string& path, std::string& message);

  int fd() const { return folder_.get(); }
  const std::string& path() const { return path_; }
  // The modes for new files and folders of this catalog.
  unsigned FileMode() const {
    return shared_with_group_ ? kGroupCatalogFileMode : kCatalogFileMode;
  }
  unsigned FolderMode() const {
    return shared_with_group_ ? kGroupCatalogFolderMode : kCatalogFolderMode;
  }

  // Waits for, and then holds until this object goes, the catalog's update
  // lock, so that two changes of users.ini or catalog.ini never lose one
  // another's work. Anyone who may read the catalog may hold that lock, so
  // the wait is bounded (CatalogLockWait): past it, OLAP_STATUS_CATALOG_ERROR.
  OlapStatus LockForUpdate(std::string& message);

  // The content of a regular file in the catalog's own folder. A missing file
  // gives OLAP_STATUS_NOT_FOUND; a link or anything but a regular file,
  // OLAP_STATUS_CATALOG_ERROR.
  OlapStatus ReadFile(std::string_view name, std::string& content, std::string& message) const;

  // The folder of an application, or of one of its databases. A name that
  // the catalog refuses gives OLAP_STATUS_INVALID_ARGUMENT, a missing folder
  // OLAP_STATUS_NOT_FOUND, a link OLAP_STATUS_ACCESS_DENIED.
  OlapStatus OpenApplication(std::string_view application, desktop::FileDescriptor& folder,
                             std::string& message) const;
  OlapStatus OpenDatabase(std::string_view application, std::string_view database,
                          desktop::FileDescriptor& folder, std::string& message) const;
  // The database's outline file, <database>.otl, open for reading.
  OlapStatus OpenOutline(std::string_view application, std::string_view database,
                         desktop::FileDescriptor& file, std::string& message) const;

  // The names of the real folders (no links) in an open folder whose names
  // the catalog accepts, in byte order.
  static OlapStatus ListFolders(int folder, std::string_view label, std::vector<std::string>& names,
                                std::string& message);

 private:
  desktop::FileDescriptor folder_;
  std::string path_;
  bool shared_with_group_ = false;
};

// The files a catalog keeps, which no output of a run may replace: its
// settings, catalog.ini and users.ini, and the stored outline of each of its
// databases (APPLICATION/DATABASE/DATABASE.otl, there yet or not). None when
// `path` is no catalog that can be opened.
std::vector<std::string> CatalogFiles(const std::string& path);

}  // namespace olap
