#include "platform/desktop/ini_file.h"

#include <fcntl.h>
#include <ini.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace desktop {
namespace {

// The library reads lines into a buffer of fixed size and cuts a longer line
// into pieces, each read as a line of its own: a long value would come back
// cut short and its tail could pass for another key. So the reader hands the
// library each line whole; a line too long for its buffer goes in shortened
// to "key=" and the handler takes the value from the whole line instead.
struct ReadState {
  FILE* file = nullptr;
  char* line = nullptr;
  size_t line_capacity = 0;
  std::optional<std::string> long_line_value;  // of the line handed out last
  std::string_view section;
  std::string_view key;
  std::optional<std::string> found;
};

bool IsBlank(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// What the library makes of a value: cut at an inline comment (";" after a
// blank), blanks removed at both ends.
std::string CleanValue(std::string_view raw) {
  for (size_t i = 1; i < raw.size(); ++i) {
    if (raw[i] == ';' && IsBlank(raw[i - 1])) {
      raw = raw.substr(0, i);
      break;
    }
  }
  while (!raw.empty() && IsBlank(raw.front())) raw.remove_prefix(1);
  while (!raw.empty() && IsBlank(raw.back())) raw.remove_suffix(1);
  return std::string(raw);
}

// Fills `buffer` (of `size` bytes) with the shortened form of a line that does
// not fit in it.
void ShortenLongLine(std::string_view line, char* buffer, size_t size, ReadState& state) {
  size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  const char first = start < line.size() ? line[start] : '\0';
  std::string shortened;
  if (first == ';' || first == '#') {
    shortened = ";";
  } else if (first == '[') {
    // A section that no caller names, so that the keys under it stay apart
    // from those of the section before.
    shortened = "[\x01]";
  } else {
    const size_t delimiter = line.find_first_of("=:");
    if (delimiter == std::string_view::npos || delimiter + 3 > size) {
      shortened = ";";
    } else {
      shortened = std::string(line.substr(0, delimiter + 1));
      state.long_line_value = CleanValue(line.substr(delimiter + 1));
    }
  }
  shortened += '\n';
  std::memcpy(buffer, shortened.c_str(), shortened.size() + 1);
}

char* ReadWholeLine(char* buffer, int size, void* stream) {
  auto& state = *static_cast<ReadState*>(stream);
  state.long_line_value.reset();
  const ssize_t length = getline(&state.line, &state.line_capacity, state.file);
  if (length < 0 || size < 8) return nullptr;
  if (static_cast<size_t>(length) < static_cast<size_t>(size)) {
    std::memcpy(buffer, state.line, static_cast<size_t>(length) + 1);
  } else {
    ShortenLongLine(std::string_view(state.line, static_cast<size_t>(length)), buffer,
                    static_cast<size_t>(size), state);
  }
  return buffer;
}

int TakeValue(void* user, const char* section, const char* name, const char* value) {
  auto& state = *static_cast<ReadState*>(user);
  if (state.found) return 1;
  if (std::strlen(section) != state.section.size() ||
      strncasecmp(section, state.section.data(), state.section.size()) != 0) {
    return 1;
  }
  if (std::strlen(name) != state.key.size() ||
      strncasecmp(name, state.key.data(), state.key.size()) != 0) {
    return 1;
  }
  state.found = state.long_line_value ? *state.long_line_value : std::string(value);
  return 1;
}

}  // namespace

std::optional<std::string> ReadIniValue(const std::string& path, std::string_view section,
                                        std::string_view key) {
  // Non-blocking, so that a pipe put in the file's place cannot stall the run.
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return std::nullopt;
  struct stat status;
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    return std::nullopt;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> file(fdopen(descriptor, "r"), &std::fclose);
  if (!file) {
    close(descriptor);
    return std::nullopt;
  }
  ReadState state;
  state.file = file.get();
  state.section = section;
  state.key = key;
  ini_parse_stream(&ReadWholeLine, &state, &TakeValue, &state);
  std::free(state.line);
  return state.found;
}

}  // namespace desktop
