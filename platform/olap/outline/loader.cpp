#include "platform/olap/outline/loader.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/desktop/whole_file.h"
#include "platform/olap/outline/builder.h"
#include "platform/olap/outline/model.h"
#include "platform/olap/outline/parallel.h"
#include "platform/olap/outline/parallel_read.h"
#include "platform/olap/xml/reader.h"

namespace olap {
namespace {

// Texts are addressed by 32-bit offsets, and an outline of this size would
// hold far more members than a handle can name.
constexpr off_t kMaxFileSize = off_t{1} << 31;

struct FileContents {
  std::unique_ptr<char[]> bytes;
  size_t size = 0;
};

bool Unreadable(const std::string& path, const std::string& why, LoadError& error) {
  error.failure = LoadFailure::kUnreadable;
  error.message = path + ": " + why;
  return false;
}

// What reading one range of a file gave: its bytes up to the end of the file
// or of the range, or the error that stopped it.
struct RangeRead {
  size_t length = 0;
  size_t done = 0;
  int error = 0;
};

RangeRead ReadRange(int file, char* bytes, size_t begin, size_t end) {
  RangeRead read;
  read.length = end - begin;
  while (begin + read.done < end) {
    const size_t at = begin + read.done;
    const ssize_t got = pread(file, bytes + at, end - at, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      read.error = errno;
      break;
    }
    if (got == 0) break;
    read.done += static_cast<size_t>(got);
  }
  return read;
}

// The file, open for reading, when it is a regular file small enough.
bool OpenOutlineFile(const std::string& path, desktop::FileDescriptor& file, size_t& size,
                     LoadError& error) {
  struct stat status {};
  if (const int error_number = desktop::OpenRegularFile(path, file, status)) {
    if (!file.valid()) {
      return Unreadable(path, std::string("cannot open: ") + std::strerror(error_number), error);
    }
    if (error_number == EISDIR || error_number == EINVAL) {
      return Unreadable(path, "not a regular file", error);
    }
    return Unreadable(path, std::string("cannot read: ") + std::strerror(error_number), error);
  }
  if (status.st_size >= kMaxFileSize) {
    return Unreadable(path, "the file is larger than 2 GiB, too large for an outline", error);
  }
  size = static_cast<size_t>(status.st_size);
  return true;
}

bool ReadWholeFile(const std::string& path, int file, size_t size, FileContents& contents,
                   LoadError& error) {
  contents.size = size;
  contents.bytes = std::make_unique_for_overwrite<char[]>(contents.size + 1);
  // One byte more than the size, to notice a file that grew meanwhile. A
  // large file is read in parts at once: copying it in and faulting in the
  // memory for it then go on in parallel.
  constexpr size_t kBytesWorthAThread = size_t{16} << 20;
  const size_t parts = contents.size < kBytesWorthAThread ? 1 : 4;
  std::vector<RangeRead> reads(parts);
  ForEachRange(contents.size + 1, parts, [&](size_t part, size_t begin, size_t end) {
    reads[part] = ReadRange(file, contents.bytes.get(), begin, end);
  });
  // Every part whole, and the end of the file right at its size: a part cut
  // short and another one whole would otherwise leave a gap unread.
  bool changed = false;
  for (size_t part = 0; part < parts; ++part) {
    const RangeRead& read = reads[part];
    if (read.error != 0) {
      return Unreadable(path, std::string("cannot read: ") + std::strerror(read.error), error);
    }
    const size_t whole = part + 1 == parts ? read.length - 1 : read.length;
    if (read.done != whole) changed = true;
  }
  if (changed) return Unreadable(path, "the file changed while it was read", error);
  return true;
}

bool Invalid(const std::string& path, std::string_view document, size_t offset,
             const std::string& message, LoadError& error) {
  const xml::LineColumn place = xml::Locate(document, offset);
  error.failure = LoadFailure::kInvalid;
  error.message =
      path + ":" + std::to_string(place.line) + ":" + std::to_string(place.column) + ": " + message;
  return false;
}

// A rule checked once the whole document was read: the document is gone by
// then, so it is read again to place the failure. Should that fail, or the
// file have changed size meanwhile, the message goes without its place.
bool InvalidAfterReading(const std::string& path, size_t read_size, size_t offset,
                         const std::string& message, LoadError& error) {
  std::string document;
  if (desktop::ReadWholeFile(path, document) == 0 && document.size() == read_size) {
    return Invalid(path, document, offset, message, error);
  }
  error.failure = LoadFailure::kInvalid;
  error.message = path + ": " + message;
  return false;
}

// Gives the memory that the file and the builder's working data took back to
// the system: the freed blocks lie between the outline's and would otherwise
// stay with the process, on top of the next outline opened.
void ReleaseFreedMemory() {
  malloc_trim(0);
}

}  // namespace

namespace {

// How much of the start of a file is looked at before it is read whole:
// white space longer than this goes to the reader, which places its end.
constexpr size_t kLookedAtFirst = size_t{64} << 10;

// The first character after a byte-order mark and white space must begin
// markup; any other means the file holds no XML document at all, and it is
// refused before anything more is read of it.
bool BeginsAsADocument(const std::string& path, int file, size_t size, LoadError& error) {
  std::string start(std::min(size, kLookedAtFirst), '\0');
  const ssize_t got = pread(file, start.data(), start.size(), 0);
  if (got <= 0) return true;  // reading the whole file says why
  start.resize(static_cast<size_t>(got));
  const size_t after_mark = start.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  const size_t first = start.find_first_not_of(" \t\n\r", after_mark);
  if (first == std::string::npos || start[first] == '<') return true;
  const auto byte = static_cast<unsigned char>(start[first]);
  char shown[32];
  if (byte > 0x20 && byte < 0x7F) {
    std::snprintf(shown, sizeof shown, "'%c'", byte);
  } else {
    std::snprintf(shown, sizeof shown, "byte 0x%02X", byte);
  }
  const xml::LineColumn place = xml::Locate(start, first);
  error.failure = LoadFailure::kInvalid;
  error.message = path + ":" + std::to_string(place.line) + ":" + std::to_string(place.column) +
                  ": the file begins with " + (first == after_mark ? "" : "white space and then ") +
                  shown + ", which cannot begin an XML document: an outline file begins with '<'";
  return false;
}

// The whole file read into memory at once, by one thread: the way of small
// files, and of every file the parts of which cannot be read, for its
// message places what is wrong exactly.
std::unique_ptr<Outline> ReadOutlineAtOnce(const std::string& path, int file, size_t size,
                                           LoadError& error) {
  FileContents contents;
  if (!ReadWholeFile(path, file, size, contents, error)) return nullptr;
  const std::string_view document(contents.bytes.get(), contents.size);
  OutlineBuilder builder(document.size());
  xml::ReadError read_error;
  switch (xml::Read(document, builder, read_error)) {
    case xml::ReadResult::kMalformed:
      Invalid(path, document, read_error.offset, read_error.message, error);
      return nullptr;
    case xml::ReadResult::kStoppedByHandler:
      Invalid(path, document, builder.error_offset(), builder.error_message(), error);
      return nullptr;
    case xml::ReadResult::kOk:
      break;
  }
  // The builder keeps no view into the document, and its last step needs
  // room for the indexes: the file's bytes go first.
  contents.bytes.reset();
  if (!builder.Finish()) {
    InvalidAfterReading(path, contents.size, builder.error_offset(), builder.error_message(),
                        error);
    return nullptr;
  }
  return builder.TakeOutline();
}

std::unique_ptr<Outline> ReadOutline(const std::string& path, LoadError& error) {
  desktop::FileDescriptor file;
  size_t size = 0;
  if (!OpenOutlineFile(path, file, size, error)) return nullptr;
  if (size == 0) {
    error.failure = LoadFailure::kInvalid;
    error.message = path + ": the file is empty: an outline file holds an <outline> element";
    return nullptr;
  }
  if (!BeginsAsADocument(path, file.get(), size, error)) return nullptr;
  const size_t threads = WorkingThreads();
  if (const size_t part_length = PartLengthFor(size, threads)) {
    std::unique_ptr<OutlineBuilder> joined = ReadInParts(file.get(), size, threads, part_length);
    if (joined != nullptr && joined->Finish()) return joined->TakeOutline();
  }
  return ReadOutlineAtOnce(path, file.get(), size, error);
}

}  // namespace

std::unique_ptr<Outline> LoadOutlineFile(const std::string& path, LoadError& error) {
  error = LoadError();
  std::unique_ptr<Outline> outline;
  try {
    outline = ReadOutline(path, error);
  } catch (const std::bad_alloc&) {
    Unreadable(path, "not enough memory to open the outline", error);
  } catch (const std::length_error& too_long) {
    Unreadable(path, too_long.what(), error);
  }
  ReleaseFreedMemory();
  return outline;
}

bool ValidateOutlineFile(const std::string& path, std::string& message) {
  LoadError error;
  const bool valid = LoadOutlineFile(path, error) != nullptr;
  message = error.message;
  return valid;
}

}  // namespace olap
