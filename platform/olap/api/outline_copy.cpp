// The copy of a database's outline into a local file.
#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/desktop/atomic_file.h"
#include "platform/olap/api/argument_check.h"
#include "platform/olap/api/fault_seam.h"
#include "platform/olap/api/login_context.h"
#include "platform/olap/catalog/directory.h"
#include "platform/olap/outline/text_rules.h"

using olap::Fail;
using olap::NoVariable;
using olap::Quoted;

namespace {

// The folder of `local_path`, open, and the name of the file in it.
OlapStatus OpenTargetFolder(const char* function, const std::string& local_path,
                            desktop::FileDescriptor& folder, std::string& folder_path,
                            std::string& name) {
  // Splits at the last slash: "out/Basic.otl" gives folder "out" and name "Basic.otl",
  // "/Basic.otl" gives folder "/", and a bare "Basic.otl" gives ".", the current folder.
  const size_t slash = local_path.rfind('/');
  folder_path = slash == std::string::npos ? "." : slash == 0 ? "/" : local_path.substr(0, slash);
  name = slash == std::string::npos ? local_path : local_path.substr(slash + 1);
  // A path ending in a slash, such as "out/", leaves an empty name, and "." and ".." name folders,
  // so none of these can be the target of a file's rename.
  if (name.empty() || name == "." || name == "..") {
    return Fail(OLAP_STATUS_INVALID_ARGUMENT,
                std::string(function) + ": " + Quoted(local_path) + " does not name a file");
  }
  // O_DIRECTORY makes the open fail on anything but a folder, so a plain file in the folder's
  // place is reported here and not later by the writer.
  folder = desktop::FileDescriptor(open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) {
    // Saved before the strings are built, since later calls may change errno.
    const int error_number = errno;
    const std::string why = error_number == ENOENT ? "does not exist" : std::strerror(error_number);
    return Fail(OLAP_STATUS_WRITE_FAILED, std::string(function) + ": cannot write " + local_path +
                                              ": the folder " + folder_path + ": " + why);
  }
  return OLAP_OK;
}

}  // namespace

extern "C" {

// Checks the login and the arguments first, then opens the target folder, and only then asks the
// session for the outline, so a bad local path is reported before any copying starts.
OlapStatus OlapGetObject(OlapHandle context, int16_t objectType, const char* application,
                         const char* database, const char* objectName, const char* localPath,
                         int16_t /*lock*/) {
  OLAP_FAULT_POINT();
  olap::Context* found = nullptr;
  if (OlapStatus status = olap::FindLogin(__func__, context, found)) return status;
  // An empty local path counts as not given, but an empty application or database passes this test
  // and is refused further down with a message that names the server.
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
  // The comparison is exact, so "basic" is refused for the database "Basic".
  if (std::strcmp(objectName, database) != 0) {
    return Fail(OLAP_STATUS_NOT_FOUND, where + "the database " + Quoted(database) +
                                           " holds no outline named " + Quoted(objectName) +
                                           "; its outline bears the database's name");
  }
  // Must be declared before the writer, which works on this descriptor: locals are destroyed in
  // reverse order, so the folder closes last.
  desktop::FileDescriptor folder;
  std::string folder_path;
  std::string name;
  if (OlapStatus status = OpenTargetFolder(__func__, localPath, folder, folder_path, name)) {
    return status;
  }
  // Written beside the target and renamed over it once whole, so that a copy
  // that fails half-way leaves the old file as it was.
  desktop::AtomicFileWriter writer(folder.get(), folder_path, name, olap::kCatalogFileMode);
  std::string message;
  // The session feeds the outline into the writer, so a failure can come from either side. A
  // writer that is no longer ok means the local write failed, and its error is reported ahead of
  // the session's status and message.
  if (OlapStatus status = found->session->CopyOutline(application, database, writer, message)) {
    if (!writer.ok())
      return Fail(OLAP_STATUS_WRITE_FAILED, std::string(__func__) + ": " + writer.Error());
    return olap::FailOnContext(__func__, *found, status, message);
  }
  // A complete copy is not yet a success: the target gets the new content only through Commit, so
  // its failure must reach the caller too.
  if (!writer.Commit()) {
    return Fail(OLAP_STATUS_WRITE_FAILED, std::string(__func__) + ": " + writer.Error());
  }
  return OLAP_OK;
}
}
