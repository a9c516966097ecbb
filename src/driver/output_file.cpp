/*
 * Writes one output either to the given stream or to a file. For a file, Inspect first settles the
 * real target and its permissions or words a refusal; the target is then checked against the
 * protected paths, and only after that is its folder opened and the producer run against an atomic
 * writer. A refused target therefore never costs the producer's work. Both ways return nothing on
 * success and a complete failure line otherwise.
 */
#include "src/driver/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/desktop/atomic_file.h"
#include "platform/desktop/descriptor_stream.h"
#include "platform/desktop/file_descriptor.h"
#include "src/common/text.h"
#include "src/report/standard_output.h"

namespace driver {
namespace {

namespace fs = std::filesystem;

// The file to replace, with symbolic links resolved when it exists already, and the permission
// bits the new file gets.
struct OutputTarget {
  fs::path file;
  unsigned mode = 0;
};

std::string Failure(const std::string& what, const std::string& path, const std::string& cause) {
  return "cannot write " + what + " to " + common::Quoted(path) + ": " + cause;
}

// Where the rows go and with which permissions; or why they may not go there.
std::optional<OutputTarget> Inspect(const std::string& what, const std::string& path,
                                    std::string& failure) {
  OutputTarget target{fs::path(path), 0};
  // A path such as "out/" ends in a separator and so has no file name.
  if (!target.file.has_filename()) {
    failure = Failure(what, path, "the path names a folder, not a file");
    return std::nullopt;
  }
  struct stat existing {};
  if (::stat(path.c_str(), &existing) != 0) {
    // Kept at once, since the lstat below may overwrite errno.
    const int error_number = errno;
    struct stat link {};
    // stat follows links and lstat does not: when stat finds nothing but lstat succeeds, the path
    // is a link whose target is missing.
    if (error_number != ENOENT || ::lstat(path.c_str(), &link) == 0) {
      failure = Failure(what, path,
                        error_number == ENOENT ? "it is a symbolic link to no file"
                                               : std::strerror(error_number));
      return std::nullopt;
    }
    // The umask can be read only by setting it, so it is put back at once. With a umask of 022 a
    // new file gets mode 0644.
    const mode_t umask_now = ::umask(0);
    ::umask(umask_now);
    target.mode = 0666 & ~umask_now;
    return target;
  }
  if (S_ISDIR(existing.st_mode)) {
    failure = Failure(what, path, "it is a folder");
    return std::nullopt;
  }
  if (!S_ISREG(existing.st_mode)) {
    failure = Failure(what, path, "it is not a regular file but a device, pipe or socket");
    return std::nullopt;
  }
  // Renaming over a file needs no permission on it; a file the user may not
  // write is still not replaced, as writing it would fail.
  if (::access(path.c_str(), W_OK) != 0) {
    failure = Failure(what, path, std::strerror(errno));
    return std::nullopt;
  }
  std::error_code error;
  // With links resolved, the replacement lands on the file pointed to and the link itself stays.
  // The protected paths are compared with this resolved path too.
  target.file = fs::canonical(path, error);
  if (error) {
    failure = Failure(what, path, error.message());
    return std::nullopt;
  }
  // Drops the file type bits and keeps the permissions along with the set-id and sticky bits.
  target.mode = existing.st_mode & 07777;
  return target;
}

}  // namespace

std::optional<std::string> WriteOutputFile(const std::string& what, const std::string& path,
                                           std::ostream& out, const OutputProducer& produce,
                                           const desktop::ProtectedPaths& protected_paths) {
  if (report::NamesStandardOutput(path)) {
    produce([&](std::string_view text) {
      out << text;
      return true;
    });
    // The lambda above reports success for each piece, so a failed write shows only here, in the
    // state of the stream.
    if (const std::optional<std::string> failure = desktop::OutputFailure(out)) {
      return "cannot write " + what + " to standard output: " + *failure;
    }
    return std::nullopt;
  }
  std::string failure;
  const std::optional<OutputTarget> target = Inspect(what, path, failure);
  if (!target) return failure;
  if (const std::optional<std::string> problem =
          desktop::ProtectedPathProblem(target->file, protected_paths)) {
    return Failure(what, path, *problem);
  }
  // A bare name such as "rows.json" has no parent path and goes into the current folder.
  const fs::path folder_path = target->file.has_parent_path() ? target->file.parent_path() : ".";
  const desktop::FileDescriptor folder(
      ::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return Failure(what, path, std::strerror(errno));
  desktop::AtomicFileWriter writer(folder.get(), folder_path.string(),
                                   target->file.filename().string(), target->mode);
  produce([&](std::string_view text) { return writer.Write(text); });
  // Commit decides whether the output counts as written; the producer's own result is not
  // consulted.
  if (!writer.Commit()) return "cannot write " + what + ": " + writer.Error();
  return std::nullopt;
}

}  // namespace driver
