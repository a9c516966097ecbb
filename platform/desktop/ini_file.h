// The INI files: the client settings, and the catalog files of a server. One
// reader for all of them, so that every file follows the same syntax: lines
// of any length; "[section]" headers; "key = value" or "key: value"; lines
// that begin with ";" or "#", and the rest of a line from a ";" that follows
// a blank, are comments; blanks around keys and values do not count, and an
// indented line is a line of its own. Section and key names are matched
// without regard to the letter case of A to Z, as the platform these files
// stand for matches them. A rewrite keeps every section and key it read, in
// order and as written, so that keys this program does not know survive it;
// comments do not.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

struct IniEntry {
  std::string key;
  std::string value;
  int line = 0;  // 0 for an entry added in memory
};

struct IniSection {
  std::string name;  // empty for the keys before the first section header
  int line = 0;
  std::vector<IniEntry> entries;

  // The first entry with this key, or null.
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

  // The first section of that name, or null.
  const IniSection* Find(std::string_view name) const;
  IniSection* Find(std::string_view name);
  // The section of that name, added at the end when missing.
  IniSection& Section(std::string_view name);
  // The first entry with the key in any section of that name, in file order.
  const IniEntry* FindEntry(std::string_view section, std::string_view key) const;
};

// Whether two section or key names are the same name.
bool SameIniName(std::string_view a, std::string_view b);

// Reads INI text. On a line that is none of the forms above, or that holds a
// NUL character, returns nothing and fills `error` with the line number and
// the problem.
std::optional<IniDocument> ParseIni(std::string_view text, std::string& error);

// The text of the document: "[name]" headers, "key = value" lines, a blank
// line between sections.
std::string FormatIni(const IniDocument& document);

// The value of `key` in `section` of the file `path`; the first occurrence
// wins. None when the file is
// missing, is not a regular file, cannot be read, breaks the syntax or holds
// no such key.
std::optional<std::string> ReadIniValue(const std::string& path, std::string_view section,
                                        std::string_view key);

}  // namespace desktop
