// The copy of a database's outline into a local file.
#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/desktop/atomic_file.h"
#include "platform/olap/api/argument_check.h"
#include "platform/olap/api/fault_seam.h"
#include "platform/olap/api/login_context.h"
#include "platform/olap/outline/text_rules.h"

using olap::Fail;
using olap::NoVariable;
using olap::Quoted;

namespace {

// Copies the outline into `local_path` through a temporary file beside it.
OlapStatus CopyOutline(const char* function, int outline, const std::string& outline_label,
                       const std::string& local_path) {
  const size_t slash = local_path.rfind('/');
  const std::string folder_path = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : local_path.substr(0, slash);
  const std::string name = slash == std::string::npos ? local_path : local_path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") {
    return Fail(OLAP_STATUS_INVALID_ARGUMENT,
                std::string(function) + ": " + Quoted(local_path) + " does not name a file");
  }
  desktop::FileDescriptor folder(open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) {
    const int error_number = errno;
    const std::string why = error_number == ENOENT ? "does not exist" : std::strerror(error_number);
    return Fail(OLAP_STATUS_WRITE_FAILED, std::string(function) + ": cannot write " + local_path +
                                              ": the folder " + folder_path + ": " + why);
  }
  desktop::AtomicFileWriter writer(folder.get(), folder_path, name, olap::kCatalogFileMode);
  writer.CopyFrom(outline, outline_label);
  if (!writer.Commit()) {
    return Fail(OLAP_STATUS_WRITE_FAILED, std::string(function) + ": " + writer.Error());
  }
  return OLAP_OK;
}

}  // namespace

extern "C" {

OlapStatus OlapGetObject(OlapHandle context, int16_t objectType, const char* application,
                         const char* database, const char* objectName, const char* localPath,
                         int16_t /*lock*/) {
  OLAP_FAULT_POINT();
  olap::Context* found = nullptr;
  if (OlapStatus status = olap::FindLogin(__func__, context, found)) return status;
  if (application == nullptr || database == nullptr || objectName == nullptr ||
      localPath == nullptr || *localPath == '\0') {
    return NoVariable(__func__, "application, database, object name or local path given");
  }
  if (objectType != OLAP_OBJECT_OUTLINE) {
    return Fail(OLAP_STATUS_INVALID_ARGUMENT, "OlapGetObject: object type " +
                                                  std::to_string(objectType) +
                                                  " is not served; only outlines (1) are");
  }
  const std::string where = "OlapGetObject: server " + Quoted(found->server) + ": ";
  if (*application == '\0' || *database == '\0') {
    return Fail(OLAP_STATUS_INVALID_ARGUMENT, where + "no application or database named");
  }
  if (std::strcmp(objectName, database) != 0) {
    return Fail(OLAP_STATUS_NOT_FOUND, where + "the database " + Quoted(database) +
                                           " holds no outline named " + Quoted(objectName) +
                                           "; its outline bears the database's name");
  }
  olap::LoadedCatalog catalog;
  olap::CatalogUser account;
  if (OlapStatus status = olap::LoadForContext(__func__, *found, catalog, account)) return status;
  std::string message;
  if (OlapStatus status = olap::CheckVisible(account, application, message)) {
    return Fail(status, where + message);
  }
  desktop::FileDescriptor outline;
  if (OlapStatus status = catalog.directory.OpenOutline(application, database, outline, message)) {
    return Fail(status, where + message);
  }
  const std::string label =
      catalog.directory.path() + "/" + application + "/" + database + "/" + database + ".otl";
  return CopyOutline(__func__, outline.get(), label, localPath);
}
}
