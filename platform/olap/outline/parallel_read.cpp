#include "platform/olap/outline/parallel_read.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "platform/olap/outline/parallel.h"
#include "platform/olap/xml/reader.h"

namespace olap {
namespace {

// Parts long enough that a thread's work outweighs starting it, short enough
// that every thread gets several (a slow one then holds up the rest less) and
// that the parts in memory at once stay small.
constexpr size_t kShortestPart = size_t{256} << 10;
constexpr size_t kLongestPart = size_t{1} << 20;
constexpr size_t kPartsPerThread = 4;
// How far past its planned start a part's first member is sought.
constexpr size_t kSearchedForAStart = size_t{1} << 20;

// Reads [begin, begin + length) whole; false when the file is shorter.
bool ReadRange(int file, size_t begin, size_t length, std::string& buffer) {
  buffer.resize(length);
  size_t done = 0;
  while (done < length) {
    const ssize_t got =
        pread(file, buffer.data() + done, length - done, static_cast<off_t>(begin + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// Whether `text` begins with the start tag of an element named `name`.
bool StartsStartTag(std::string_view text, std::string_view name) {
  if (text.size() < name.size() + 2 || text[0] != '<' || text.substr(1, name.size()) != name) {
    return false;
  }
  const char after = text[name.size() + 1];
  return after == ' ' || after == '\t' || after == '\n' || after == '\r' || after == '/' ||
         after == '>';
}

// Where the first start tag of a member or a dimension at or after `from`
// begins; `size` when there is none within reach. A tag found in a comment
// or a CDATA section makes the parts fail to read, never a wrong outline.
size_t FindPartStart(int file, size_t from, size_t size, std::string& window) {
  constexpr size_t kWindow = size_t{64} << 10;
  constexpr size_t kLongestTagStart = 11;  // "<dimension" and what follows
  for (size_t at = from; at < size && at - from < kSearchedForAStart; at += kWindow) {
    const size_t length = std::min(kWindow + kLongestTagStart, size - at);
    if (!ReadRange(file, at, length, window)) return size;
    for (size_t i = window.find('<'); i != std::string::npos && i < kWindow;
         i = window.find('<', i + 1)) {
      const std::string_view rest = std::string_view(window).substr(i);
      if (StartsStartTag(rest, "member") || StartsStartTag(rest, "dimension")) return at + i;
    }
  }
  return size;
}

// Each thread's buffer for the parts it reads.
std::string& PartBytes() {
  thread_local std::string bytes;
  return bytes;
}

}  // namespace

size_t PartLengthFor(size_t size, size_t threads) {
  const size_t length = std::clamp(size / (std::max<size_t>(threads, 1) * kPartsPerThread),
                                   kShortestPart, kLongestPart);
  return size < 2 * length ? 0 : length;
}

bool ReadParts(int file, size_t size, size_t threads, size_t part_length, PartsRead& read) {
  std::vector<size_t> starts{0};
  std::string window;
  for (size_t planned = part_length; planned < size; planned += part_length) {
    const size_t start = FindPartStart(file, std::max(planned, starts.back() + 1), size, window);
    if (start < size) starts.push_back(start);
  }
  starts.push_back(size);
  const size_t parts = starts.size() - 1;
  if (parts < 2) return false;

  TextArena& texts = read.texts;
  TextArena& scratch = read.scratch;
  texts.ReserveForWriters(size, threads);
  scratch.ReserveForWriters(size, threads);
  // One writer for each arena and thread: a thread fills its chunks with the
  // texts of all the parts it reads.
  std::vector<TextArena::Writer> text_writers(threads);
  std::vector<TextArena::Writer> scratch_writers(threads);
  std::vector<std::unique_ptr<OutlineBuilder>>& builders = read.builders;
  builders.clear();
  builders.resize(parts);
  std::atomic<bool> failed{false};
  ForEachItem(parts, threads, [&](size_t part, size_t worker) {
    if (failed) return;
    std::string& bytes = PartBytes();
    const size_t begin = starts[part];
    const xml::PartPlace place = part == 0           ? xml::PartPlace::kFirst
                                 : part + 1 == parts ? xml::PartPlace::kLast
                                                     : xml::PartPlace::kMiddle;
    try {
      if (!ReadRange(file, begin, starts[part + 1] - begin, bytes)) {
        failed = true;
        return;
      }
      auto builder = std::make_unique<OutlineBuilder>(
          bytes.size(), place,
          OutlineBuilder::PartTexts{texts, text_writers[worker], scratch, scratch_writers[worker]});
      xml::ReadError error;
      if (xml::ReadPart(bytes, begin, place, *builder, error) != xml::ReadResult::kOk) {
        failed = true;
        return;
      }
      builders[part] = std::move(builder);
    } catch (const std::exception&) {
      // Out of memory, say: the whole file read at once meets it again.
      failed = true;
    }
  });
  PartBytes() = std::string();
  // A file that grew while it was read.
  char beyond = 0;
  return !failed && pread(file, &beyond, 1, static_cast<off_t>(size)) == 0;
}

std::unique_ptr<OutlineBuilder> ReadInParts(int file, size_t size, size_t threads,
                                            size_t part_length) {
  PartsRead parts;
  if (!ReadParts(file, size, threads, part_length, parts)) return nullptr;
  return OutlineBuilder::Join(std::move(parts.builders), std::move(parts.texts),
                              std::move(parts.scratch));
}

}  // namespace olap
