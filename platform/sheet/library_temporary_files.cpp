#include "platform/sheet/library_temporary_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <xlsxwriter/utility.h>

namespace sheet {
namespace {

LibraryTemporaryFiles* active_files = nullptr;

struct OpenFile {
  int descriptor;
  LibraryTemporaryFiles* owner;
  std::FILE* stream = nullptr;
};

ssize_t ReadFile(void* cookie, char* buffer, size_t size) {
  const OpenFile& file = *static_cast<OpenFile*>(cookie);
  for (;;) {
    const ssize_t got = ::read(file.descriptor, buffer, size);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    file.owner->Fail("read back the temporary data of the workbook", errno);
    return -1;
  }
}

// The stream takes anything short of `size` for a failure.
ssize_t WriteFile(void* cookie, const char* data, size_t size) {
  const OpenFile& file = *static_cast<OpenFile*>(cookie);
  for (size_t done = 0; done < size;) {
    const ssize_t written = ::write(file.descriptor, data + done, size - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      file.owner->Fail("write the temporary data of the workbook", errno);
      return 0;
    }
    done += static_cast<size_t>(written);
  }
  return static_cast<ssize_t>(size);
}

int SeekFile(void* cookie, off64_t* position, int whence) {
  const OpenFile& file = *static_cast<OpenFile*>(cookie);
  const off64_t reached = ::lseek64(file.descriptor, *position, whence);
  if (reached < 0) {
    file.owner->Fail("seek in the temporary data of the workbook", errno);
    return -1;
  }
  *position = reached;
  return 0;
}

int CloseFile(void* cookie) {
  const std::unique_ptr<OpenFile> file(static_cast<OpenFile*>(cookie));
  file->owner->Closed(file->stream);
  // Some file systems report a failed write only here.
  if (::close(file->descriptor) != 0) {
    file->owner->Fail("write the temporary data of the workbook", errno);
    return EOF;
  }
  return 0;
}

// A file without a name where the file system allows it, so that nothing is
// left when the process ends; else one whose name goes as soon as it is open.
// The folder is the save's own, which nobody else may enter.
int MakeDescriptor(int folder) {
  const int unnamed = ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (unnamed >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return unnamed;
  static unsigned counter = 0;
  for (;;) {
    const std::string name =
        ".part-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    const int named =
        ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (named >= 0) {
      ::unlinkat(folder, name.c_str(), 0);
      return named;
    }
    if (errno != EEXIST) return -1;
  }
}

}  // namespace

LibraryTemporaryFiles::LibraryTemporaryFiles(int folder) : folder_(folder) {
  active_files = this;
}

LibraryTemporaryFiles::~LibraryTemporaryFiles() {
  // Each close takes its file off the list.
  while (!open_files_.empty()) std::fclose(open_files_.back());
  active_files = nullptr;
}

void LibraryTemporaryFiles::Fail(const char* step, int error_number) {
  if (error_number_ != 0) return;
  error_number_ = error_number != 0 ? error_number : EIO;
  failed_step_ = step;
}

void LibraryTemporaryFiles::Closed(std::FILE* file) {
  std::erase(open_files_, file);
}

std::FILE* LibraryTemporaryFiles::MakeFile() noexcept {
  constexpr const char* kStep = "make a temporary file for the workbook";
  ++files_made_;
  try {
    // What can fail for want of memory, before there is a file to lose.
    open_files_.reserve(open_files_.size() + 1);
    auto open = std::make_unique<OpenFile>(OpenFile{-1, this});
    open->descriptor = MakeDescriptor(folder_);
    if (open->descriptor < 0) {
      Fail(kStep, errno);
      return nullptr;
    }
    static const cookie_io_functions_t kFunctions = {ReadFile, WriteFile, SeekFile, CloseFile};
    open->stream = fopencookie(open.get(), "w+", kFunctions);
    if (open->stream == nullptr) {
      ::close(open->descriptor);
      Fail(kStep, ENOMEM);
      return nullptr;
    }
    open_files_.push_back(open->stream);
    return open.release()->stream;
  } catch (const std::bad_alloc&) {
    Fail(kStep, ENOMEM);
    return nullptr;
  }
}

}  // namespace sheet

// The library's own function, replaced (see the header). Outside a save it
// makes nothing, so that no temporary file of the library goes elsewhere.
FILE* lxw_tmpfile(char* /*tmpdir*/) {
  if (sheet::active_files == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  return sheet::active_files->MakeFile();
}
