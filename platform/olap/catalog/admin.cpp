/*
 * Makes catalogs, adds and removes their databases, and switches connections on or off. Each
 * operation reports through a status and a message, and does its checks before the changes they
 * guard. Work below a catalog goes through open folder descriptors, with paths serving mainly as
 * labels in messages. Adding a database is undone by a guard object when it fails, while removal
 * runs from the innermost entry outwards and can stop part-way.
 */
#include "platform/olap/catalog/admin.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/desktop/atomic_file.h"
#include "platform/desktop/folder_entries.h"
#include "platform/olap/catalog/directory.h"
#include "platform/olap/catalog/names.h"
#include "platform/olap/catalog/settings.h"
#include "platform/olap/catalog/update.h"
#include "platform/olap/outline/loader.h"
#include "platform/olap/outline/text_rules.h"

namespace olap {
namespace {

OlapStatus Refuse(OlapStatus status, std::string why, std::string& message) {
  message = std::move(why);
  return status;
}

// A folder that cannot be listed counts as not empty, so a failed listing never leads to creating
// a catalog in it or removing it.
bool IsEmptyFolder(int folder) {
  const std::optional<std::vector<std::string>> entries = desktop::FolderEntries(folder);
  return entries && entries->empty();
}

// Takes the reason from errno, so it must be called straight after the failing system call.
OlapStatus SystemFailure(const std::string& what, std::string& message) {
  const int error_number = errno;
  return Refuse(OLAP_STATUS_WRITE_FAILED, what + ": " + std::strerror(error_number), message);
}

// The folder `name` below `parent`, made when missing with exactly `mode`
// (the umask and the set-group-ID bit's inheritance aside); never a link.
// `made` tells whether this call made it.
OlapStatus MakeFolder(int parent, const std::string& name, const std::string& label, unsigned mode,
                      bool& made, std::string& message) {
  made = false;
  if (mkdirat(parent, name.c_str(), mode) != 0) {
    // An existing folder keeps its mode, and `made` stays false so that the caller does not
    // register it for removal.
    if (errno == EEXIST) return OLAP_OK;
    return SystemFailure("cannot make the folder " + label, message);
  }
  made = true;
  // mkdirat takes the umask's bits away: 0770 under a umask of 022 would come out as 0750. Setting
  // the mode again restores them.
  if (fchmodat(parent, name.c_str(), mode, 0) != 0) {
    return SystemFailure("cannot set the mode of the folder " + label, message);
  }
  return OLAP_OK;
}

// Removes, when the change that made them fails, the folders it made, so
// that no half-made database is left for listings to show. Only while they
// are empty: what someone else put in them meanwhile stays.
class MadeFolders {
 public:
  MadeFolders() = default;
  // A copy would remove the same folders when it went out of scope, even after Keep was called on
  // the other.
  MadeFolders(const MadeFolders&) = delete;
  MadeFolders& operator=(const MadeFolders&) = delete;
  ~MadeFolders() {
    if (kept_) return;
    // Last made goes first: a database's folder lies in its application's folder, which can be
    // removed only once it is empty.
    for (auto made = made_.rbegin(); made != made_.rend(); ++made) {
      // AT_REMOVEDIR fails on a folder with entries, which is what spares other people's files.
      // The result is ignored, as the original failure is already on its way to the caller.
      unlinkat(made->first, made->second.c_str(), AT_REMOVEDIR);
    }
  }
  // `name` in `parent`, which must stay open as long as this.
  void Add(int parent, std::string name) { made_.emplace_back(parent, std::move(name)); }
  void Keep() { kept_ = true; }

 private:
  // The descriptors are borrowed and are not closed here.
  std::vector<std::pair<int, std::string>> made_;
  bool kept_ = false;
};

// The group that is to read the catalog, looked up before anything is made.
OlapStatus FindGroup(const std::string& group, gid_t& id, std::string& message) {
  const struct group* found = getgrnam(group.c_str());
  if (found == nullptr) {
    return Refuse(OLAP_STATUS_INVALID_ARGUMENT, "there is no group " + Quoted(group), message);
  }
  // getgrnam returns storage that a later look-up may overwrite, so the id is copied out at once.
  id = found->gr_gid;
  return OLAP_OK;
}

// Hands the new catalog's folder to the group before anything is made in it:
// what is made later inherits the group from the set-group-ID folder.
OlapStatus ShareWithGroup(int folder, const std::string& label, const std::string& group, gid_t id,
                          std::string& message) {
  // An owner of -1 leaves the owner as it is. The group is set before the mode, so that the rights
  // the mode gives go to the new group.
  if (fchown(folder, static_cast<uid_t>(-1), id) != 0) {
    return SystemFailure("cannot give the folder " + label + " to the group " + Quoted(group),
                         message);
  }
  if (fchmod(folder, kGroupCatalogFolderMode) != 0) {
    return SystemFailure("cannot set the mode of the folder " + label, message);
  }
  return OLAP_OK;
}

}  // namespace

// Makes the folder if needed and accepts it only when empty, so an existing catalog is never
// overwritten. Ownership and mode are settled before the two files are written.
OlapStatus CreateCatalog(const std::string& folder, const std::optional<std::string>& group,
                         std::string& message) {
  gid_t group_id = 0;
  if (group) {
    if (OlapStatus status = FindGroup(*group, group_id, message)) return status;
  }
  std::error_code error_code;
  std::filesystem::create_directories(folder, error_code);
  // file_exists is let through because the open below decides whether the path is a folder.
  if (error_code && error_code != std::errc::file_exists) {
    return Refuse(OLAP_STATUS_WRITE_FAILED,
                  "cannot make the folder " + folder + ": " + error_code.message(), message);
  }
  // The emptiness check, the sharing and the writes all use this one descriptor, so they act on
  // the same folder even if the path is renamed meanwhile.
  desktop::FileDescriptor opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!opened.valid()) {
    const int error_number = errno;
    return Refuse(OLAP_STATUS_WRITE_FAILED,
                  error_number == ENOTDIR
                      ? folder + " exists and is not a folder"
                      : "cannot open the folder " + folder + ": " + std::strerror(error_number),
                  message);
  }
  if (!IsEmptyFolder(opened.get())) {
    return Refuse(OLAP_STATUS_INVALID_ARGUMENT,
                  folder + " exists and is not empty; a catalog is made only in an empty folder",
                  message);
  }
  // Comes after the emptiness check, so that a refused folder keeps its group and mode.
  if (group) {
    if (OlapStatus status = ShareWithGroup(opened.get(), folder, *group, group_id, message)) {
      return status;
    }
  }
  const unsigned file_mode = group ? kGroupCatalogFileMode : kCatalogFileMode;
  std::string ignored;
  std::optional<CatalogSettingsFile> settings = CatalogSettingsFile::Parse("", ignored);
  settings->SetConnectionsEnabled(true);
  // users.ini first: catalog.ini is what makes the folder a catalog, so a
  // failure in between leaves no catalog without its users.
  for (const auto& [name, content] : {std::pair<const char*, std::string>{"users.ini", ""},
                                      {"catalog.ini", settings->Format()}}) {
    std::string error =
        desktop::WriteFileAtomically(opened.get(), folder, name, content, file_mode);
    // Leaving at the first error keeps catalog.ini from being written after users.ini has failed.
    if (!error.empty()) return Refuse(OLAP_STATUS_WRITE_FAILED, error, message);
  }
  return OLAP_OK;
}

// Puts a validated outline in place as application/database/database.otl, making whichever of the
// two folders is missing. For a database that already exists the folders stay and its outline is
// replaced.
OlapStatus AddDatabase(const std::string& catalog, std::string_view application,
                       std::string_view database, const std::string& outline_file,
                       std::string& message) {
  // Both names become parts of paths, so they are checked before anything is opened or made with
  // them.
  for (const auto& [name, what] :
       {std::pair{application, "application"}, std::pair{database, "database"}}) {
    if (auto refused = CheckObjectName(name, what)) {
      return Refuse(OLAP_STATUS_INVALID_ARGUMENT, *refused, message);
    }
  }
  CatalogDirectory directory;
  if (OlapStatus status = directory.Open(catalog, message)) return status;
  std::string invalid;
  // Validation and the opening of the source come before the first folder is made, so a bad or
  // unreadable outline leaves the catalog untouched.
  if (!ValidateOutlineFile(outline_file, invalid)) {
    return Refuse(OLAP_STATUS_OUTLINE_INVALID, invalid, message);
  }
  desktop::FileDescriptor source(open(outline_file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!source.valid()) {
    const int error_number = errno;
    return Refuse(OLAP_STATUS_OUTLINE_UNREADABLE,
                  "cannot read " + outline_file + ": " + std::strerror(error_number), message);
  }
  const std::string application_name(application);
  const std::string database_name(database);
  const std::string application_label = catalog + "/" + application_name;
  desktop::FileDescriptor application_folder;
  desktop::FileDescriptor database_folder;
  // Declared after the folders it names entries of and before the writer,
  // whose temporary file goes first, so that it finds the folders empty.
  MadeFolders made_folders;
  bool made = false;
  if (OlapStatus status = MakeFolder(directory.fd(), application_name, application_label,
                                     directory.FolderMode(), made, message)) {
    return status;
  }
  // Only a folder made by this call is registered; one that was there before must survive a
  // failure. From here on, an early return removes it again.
  if (made) made_folders.Add(directory.fd(), application_name);
  if (OlapStatus status = directory.OpenApplication(application, application_folder, message)) {
    return status;
  }
  const std::string database_label = application_label + "/" + database_name;
  if (OlapStatus status = MakeFolder(application_folder.get(), database_name, database_label,
                                     directory.FolderMode(), made, message)) {
    return status;
  }
  // The parent is the application's descriptor, which outlives made_folders because it is declared
  // earlier.
  if (made) made_folders.Add(application_folder.get(), database_name);
  if (OlapStatus status = directory.OpenDatabase(application, database, database_folder, message)) {
    return status;
  }
  desktop::AtomicFileWriter writer(database_folder.get(), database_label, database_name + ".otl",
                                   directory.FileMode());
  // No result is tested here, so a failed copy has to show in what Commit returns.
  writer.CopyFrom(source.get(), outline_file);
  const bool committed = writer.Commit();
  // The outline is in place even when only the flush of its folder failed.
  if (writer.Replaced()) made_folders.Keep();
  // This status can be returned with the new outline already in place, so a failure does not prove
  // that the database is absent.
  if (!committed) return Refuse(OLAP_STATUS_WRITE_FAILED, writer.Error(), message);
  return OLAP_OK;
}

// Removes the outline, then the database's folder, then the application's folder if that was its
// last database. All refusals come before the first removal; a system failure after it leaves the
// earlier removals done.
OlapStatus RemoveDatabase(const std::string& catalog, std::string_view application,
                          std::string_view database, std::string& message) {
  CatalogDirectory directory;
  if (OlapStatus status = directory.Open(catalog, message)) return status;
  desktop::FileDescriptor application_folder;
  if (OlapStatus status = directory.OpenApplication(application, application_folder, message)) {
    return status;
  }
  desktop::FileDescriptor database_folder;
  if (OlapStatus status = directory.OpenDatabase(application, database, database_folder, message)) {
    return status;
  }
  const std::string database_name(database);
  const std::string outline = database_name + ".otl";
  const std::string label = catalog + "/" + std::string(application) + "/" + database_name;
  const std::optional<std::vector<std::string>> entries =
      desktop::FolderEntries(database_folder.get());
  if (!entries) return SystemFailure("cannot list the folder " + label, message);
  for (const std::string& entry : *entries) {
    // For the database "Basic" only "Basic.otl" may be present; a single other entry stops the
    // removal while everything is still there.
    if (entry != outline) {
      return Refuse(OLAP_STATUS_INVALID_ARGUMENT,
                    "the folder " + label + " holds " + Quoted(entry) +
                        " besides the outline; nothing was removed",
                    message);
    }
  }
  // After the loop, a non-empty list can hold only the outline. An empty one is accepted too, so a
  // removal that stopped after deleting the outline can be run again and finished.
  if (!entries->empty() && unlinkat(database_folder.get(), outline.c_str(), 0) != 0) {
    return SystemFailure("cannot remove " + label + "/" + outline, message);
  }
  // A file that arrived after the listing makes this fail and is kept, though the outline is gone
  // by then.
  if (unlinkat(application_folder.get(), database_name.c_str(), AT_REMOVEDIR) != 0) {
    return SystemFailure("cannot remove the folder " + label, message);
  }
  // With Sample/Basic and Sample/Other, removing Basic keeps Sample; removing Other afterwards
  // takes Sample away too.
  if (IsEmptyFolder(application_folder.get())) {
    const std::string application_name(application);
    if (unlinkat(directory.fd(), application_name.c_str(), AT_REMOVEDIR) != 0) {
      return SystemFailure("cannot remove the folder " + catalog + "/" + application_name, message);
    }
  }
  return OLAP_OK;
}

OlapStatus SetConnections(const std::string& catalog, bool enabled, std::string& message) {
  CatalogDirectory directory;
  if (OlapStatus status = directory.Open(catalog, message)) return status;
  // The change is passed as a function on the parsed settings and sets the connections switch
  // alone.
  return UpdateCatalogSettings(
      directory, [&](CatalogSettingsFile& settings) { settings.SetConnectionsEnabled(enabled); },
      message);
}

}  // namespace olap
