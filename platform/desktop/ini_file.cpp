#include "platform/olap/catalog/ini.h"

#include <ini.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace olap {
namespace {

struct ParseState {
  std::string_view text;
  size_t position = 0;
  int line = 0;
  int headers_seen = 0;
  int header_line = 0;
  std::string reader_error;
  IniDocument document;
  int current_header = -1;  // headers_seen when the current section began
};

// Feeds libinih one line at a time, so that this side knows the line number
// and can refuse what libinih would silently cut or misread: an over-long
// line (split into two lines by its fixed buffer) and an embedded NUL.
char* ReadLine(char* buffer, int size, void* stream) {
  auto& state = *static_cast<ParseState*>(stream);
  if (state.position >= state.text.size() || !state.reader_error.empty()) return nullptr;
  size_t end = state.text.find('\n', state.position);
  if (end == std::string_view::npos) end = state.text.size();
  std::string_view line = state.text.substr(state.position, end - state.position);
  state.position = end + 1;
  ++state.line;
  const size_t first = line.find_first_not_of(" \t");
  line.remove_prefix(first == std::string_view::npos ? line.size() : first);
  if (line.find('\0') != std::string_view::npos) {
    state.reader_error = "line " + std::to_string(state.line) + " holds a NUL character";
    return nullptr;
  }
  const size_t limit = std::min(kMaxIniLineBytes, static_cast<size_t>(size - 1));
  if (line.size() > limit) {
    state.reader_error = "line " + std::to_string(state.line) + " is longer than " +
                         std::to_string(limit) + " characters";
    return nullptr;
  }
  if (!line.empty() && line.front() == '[') {
    ++state.headers_seen;
    state.header_line = state.line;
  }
  std::memcpy(buffer, line.data(), line.size());
  buffer[line.size()] = '\0';
  return buffer;
}

int AddEntry(void* user, const char* section, const char* key, const char* value) {
  auto& state = *static_cast<ParseState*>(user);
  if (state.headers_seen > 0 && *section == '\0') {
    // Only the keys before the first header belong to no section.
    if (state.reader_error.empty()) {
      state.reader_error =
          "line " + std::to_string(state.header_line) + " has an empty section name";
    }
    return 0;
  }
  auto& sections = state.document.sections;
  if (sections.empty() || state.current_header != state.headers_seen ||
      sections.back().name != section) {
    sections.push_back(IniSection{section, state.headers_seen > 0 ? state.header_line : 0, {}});
    state.current_header = state.headers_seen;
  }
  sections.back().entries.push_back(IniEntry{key, value, state.line});
  return 1;
}

}  // namespace

const IniEntry* IniSection::Find(std::string_view key) const {
  auto found = std::find_if(entries.begin(), entries.end(),
                            [&](const IniEntry& entry) { return entry.key == key; });
  return found == entries.end() ? nullptr : &*found;
}

void IniSection::Set(std::string_view key, std::string_view value) {
  for (IniEntry& entry : entries) {
    if (entry.key == key) {
      entry.value = value;
      return;
    }
  }
  entries.push_back(IniEntry{std::string(key), std::string(value), 0});
}

void IniSection::Remove(std::string_view key) {
  std::erase_if(entries, [&](const IniEntry& entry) { return entry.key == key; });
}

const IniSection* IniDocument::Find(std::string_view name) const {
  auto found = std::find_if(sections.begin(), sections.end(),
                            [&](const IniSection& section) { return section.name == name; });
  return found == sections.end() ? nullptr : &*found;
}

IniSection* IniDocument::Find(std::string_view name) {
  return const_cast<IniSection*>(std::as_const(*this).Find(name));
}

IniSection& IniDocument::Section(std::string_view name) {
  if (IniSection* found = Find(name)) return *found;
  // The keys of no section must come first, before any header.
  auto position = name.empty() ? sections.begin() : sections.end();
  return *sections.insert(position, IniSection{std::string(name), 0, {}});
}

std::optional<IniDocument> ParseIni(std::string_view text, std::string& error) {
  ParseState state;
  state.text = text;
  const int result = ini_parse_stream(&ReadLine, &state, &AddEntry, &state);
  if (!state.reader_error.empty()) {
    error = state.reader_error;
    return std::nullopt;
  }
  if (result > 0) {
    error = "line " + std::to_string(result) + " is neither a [section] header nor a key = value";
    return std::nullopt;
  }
  if (result < 0) {
    error = "out of memory";
    return std::nullopt;
  }
  return std::move(state.document);
}

std::string FormatIni(const IniDocument& document) {
  std::string text;
  for (const IniSection& section : document.sections) {
    if (section.entries.empty()) continue;
    if (!text.empty()) text += '\n';
    if (!section.name.empty()) text += "[" + section.name + "]\n";
    for (const IniEntry& entry : section.entries) {
      text += entry.key;
      text += entry.value.empty() ? " =" : " = ";
      text += entry.value;
      text += '\n';
    }
  }
  return text;
}

}  // namespace olap
