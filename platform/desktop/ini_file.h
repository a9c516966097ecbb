// The INI files of the client settings and of a catalog, read with libinih
// and written back in the same layout. A rewrite keeps every section and key
// it read, in order, so that keys this program does not know survive it;
// comments do not.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace olap {

struct IniEntry {
  std::string key;
  std::string value;
  int line = 0;  // 0 for an entry added in memory
};

struct IniSection {
  std::string name;  // empty for the keys before the first section header
  int line = 0;
  std::vector<IniEntry> entries;

  // The first entry with this key (exact match), or null.
  const IniEntry* Find(std::string_view key) const;
  // Sets the first entry with this key, or adds one.
  void Set(std::string_view key, std::string_view value);
  // Removes every entry with this key.
  void Remove(std::string_view key);
};

struct IniDocument {
  // In file order. A section header that appears twice gives two sections, so
  // that readers can refuse the repetition.
  std::vector<IniSection> sections;

  // The first section of that name (exact match), or null.
  const IniSection* Find(std::string_view name) const;
  IniSection* Find(std::string_view name);
  // The section of that name, added at the end when missing.
  IniSection& Section(std::string_view name);
};

// Lines are limited by libinih's line buffer.
inline constexpr size_t kMaxIniLineBytes = 199;

// Reads INI text. Leading blanks are ignored (an indented line is never taken
// as the continuation of the line before). On a syntax error or a line longer
// than kMaxIniLineBytes, returns nothing and fills `error` with the line
// number and the problem.
std::optional<IniDocument> ParseIni(std::string_view text, std::string& error);

// The text of the document: "[name]" headers, "key = value" lines, a blank
// line between sections.
std::string FormatIni(const IniDocument& document);

}  // namespace olap
