/*
 * Turns INI text into sections of entries, finds and changes entries, and writes a document back
 * as text. ParseIni reads line by line and gives up at the first line it cannot accept, with the
 * reason in `error`. FormatIni follows the same rules on comments and byte order marks when it
 * places blanks. Comments are not kept, and sections without entries are dropped both on reading
 * and on writing.
 */
#include "platform/desktop/ini_file.h"

#include <algorithm>
#include <utility>

#include "platform/desktop/whole_file.h"
#include "platform/unicode/ascii.h"

namespace desktop {
namespace {

// With "\r" among the blanks, trimming also takes the rest of a "\r\n" line end. "\n" is not
// needed here, as lines are split at it before they are trimmed.
constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Where the first of `stops` stands, or a comment begins (";" after a blank);
// the end of the text when neither does.
size_t FindOutsideComment(std::string_view text, std::string_view stops) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (stops.find(text[i]) != std::string_view::npos) return i;
    // In "a ;b" the comment begins at index 2, while "a;b" is all text. A ";" at index 0 has no
    // blank before it and does not count, so callers must deal with that case themselves.
    if (text[i] == ';' && i > 0 && kBlanks.find(text[i - 1]) != std::string_view::npos) return i;
  }
  return text.size();
}

std::string AtLine(int line, std::string_view problem) {
  return "line " + std::to_string(line) + " " + std::string(problem);
}

}  // namespace

bool SameIniName(std::string_view a, std::string_view b) {
  return unicode::EqualAsciiNoCase(a, b);
}

// Gives the first of several equal keys. The pointer leads into `entries` and no longer holds once
// entries are added or removed.
const IniEntry* IniSection::Find(std::string_view key) const {
  auto found = std::find_if(entries.begin(), entries.end(),
                            [&](const IniEntry& entry) { return SameIniName(entry.key, key); });
  return found == entries.end() ? nullptr : &*found;
}

// Changes the first match in place, which keeps its position and the spelling of its key. A new
// entry goes to the end with 0 for its line, as it comes from no text.
void IniSection::Set(std::string_view key, std::string_view value) {
  for (IniEntry& entry : entries) {
    if (SameIniName(entry.key, key)) {
      entry.value = value;
      return;
    }
  }
  entries.push_back(IniEntry{std::string(key), std::string(value), 0});
}

// Takes out all entries with this key, duplicates too; removing just the first would let Find turn
// up the next one.
void IniSection::Remove(std::string_view key) {
  std::erase_if(entries, [&](const IniEntry& entry) { return SameIniName(entry.key, key); });
}

const IniSection* IniDocument::Find(std::string_view name) const {
  auto found = std::find_if(sections.begin(), sections.end(), [&](const IniSection& section) {
    return SameIniName(section.name, name);
  });
  return found == sections.end() ? nullptr : &*found;
}

IniSection* IniDocument::Find(std::string_view name) {
  return const_cast<IniSection*>(std::as_const(*this).Find(name));
}

// A section may appear more than once, so the search goes on past a match that lacks the key. With
// "x = 1" under one [a] and "y = 2" under a second, "y" is found here, though Find("a") gives the
// first section only.
const IniEntry* IniDocument::FindEntry(std::string_view section, std::string_view key) const {
  for (const IniSection& candidate : sections) {
    if (!SameIniName(candidate.name, section)) continue;
    if (const IniEntry* entry = candidate.Find(key)) return entry;
  }
  return nullptr;
}

IniSection& IniDocument::Section(std::string_view name) {
  if (IniSection* found = Find(name)) return *found;
  // The keys of no section must come first, before any header.
  auto position = name.empty() ? sections.begin() : sections.end();
  // The insertion may move the sections, so references and pointers to them from earlier calls
  // must not be used afterwards.
  return *sections.insert(position, IniSection{std::string(name), 0, {}});
}

std::optional<IniDocument> ParseIni(std::string_view text, std::string& error) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  IniDocument document;
  int line_number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = Trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_number;
    // Tested before comments are skipped, so a NUL inside a comment refuses the text as well.
    if (line.find('\0') != std::string_view::npos) {
      error = AtLine(line_number, "holds a NUL character");
      return std::nullopt;
    }
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // The search skips the "[", and the 1 added turns its result back into an index in `line`:
      // "[ab] ;x" gives 3, and the name is the 2 characters from index 1. Without a "]" or a
      // comment, `close` is the line's length, and the min below keeps substr within range.
      const size_t close = FindOutsideComment(line.substr(1), "]") + 1;
      // After the "]" only a comment may follow: "[a] b" is no header, and
      // reading it as one would lose "b".
      const std::string_view rest = Trimmed(line.substr(std::min(close + 1, line.size())));
      if (close >= line.size() || line[close] != ']' || !(rest.empty() || rest.front() == ';')) {
        error = AtLine(line_number, "is neither a [section] header nor a key = value");
        return std::nullopt;
      }
      // Only "[]" is refused here; blanks between the brackets belong to the name.
      if (close == 1) {
        error = AtLine(line_number, "has an empty section name");
        return std::nullopt;
      }
      document.sections.push_back(
          IniSection{std::string(line.substr(1, close - 1)), line_number, {}});
      continue;
    }
    // The first "=" or ":" splits the line, so later ones belong to the value: "a=b:c" has the key
    // "a" and the value "b:c". A comment that begins earlier leaves no key = value, as in "a
    // ;b=c".
    const size_t delimiter = FindOutsideComment(line, "=:");
    if (delimiter == line.size() || line[delimiter] == ';') {
      error = AtLine(line_number, "is neither a [section] header nor a key = value");
      return std::nullopt;
    }
    std::string_view value = line.substr(delimiter + 1);
    // The comment is sought before trimming, because the blank after the delimiter counts: "k =
    // ;x" has an empty value, while "k=;x" has the value ";x". With no stops given, only a comment
    // ends the value.
    value = Trimmed(value.substr(0, FindOutsideComment(value, "")));
    // Keys above the first header go into a section without a name.
    if (document.sections.empty()) document.sections.push_back(IniSection{});
    document.sections.back().entries.push_back(
        IniEntry{std::string(Trimmed(line.substr(0, delimiter))), std::string(value), line_number});
  }
  // A header without keys under it leaves no section, as if it were not there.
  std::erase_if(document.sections,
                [](const IniSection& section) { return section.entries.empty(); });
  return document;
}

std::string FormatIni(const IniDocument& document) {
  std::string text;
  // The reader takes a byte order mark at the start for no text: a first key
  // that begins with one keeps it behind a mark of its own.
  const auto first =
      std::find_if(document.sections.begin(), document.sections.end(),
                   [](const IniSection& section) { return !section.entries.empty(); });
  if (first != document.sections.end() && first->name.empty() &&
      first->entries.front().key.starts_with(kByteOrderMark)) {
    text = kByteOrderMark;
  }
  for (const IniSection& section : document.sections) {
    if (section.entries.empty()) continue;
    // An empty line parts the sections; none is written at the top, nor right after the mark,
    // where it would come before the first key.
    if (!text.empty() && text != kByteOrderMark) text += '\n';
    // A section without a name gets no header, so it must stand first, as Section places it;
    // further down its keys would be read as part of the section above.
    if (!section.name.empty()) text += "[" + section.name + "]\n";
    for (const IniEntry& entry : section.entries) {
      text += entry.key;
      // After a blank, a ";" would begin a comment: a value that begins with
      // one follows the "=" directly.
      text += entry.value.empty() || entry.value.front() == ';' ? " =" : " = ";
      text += entry.value;
      text += '\n';
    }
  }
  return text;
}

// A file that cannot be read, text that does not parse and an absent key all give nothing, and the
// parser's message is dropped. A key with an empty value gives an empty text instead.
std::optional<std::string> ReadIniValue(const std::string& path, std::string_view section,
                                        std::string_view key) {
  std::string content;
  if (ReadWholeFile(path, content) != 0) return std::nullopt;
  std::string error;
  const std::optional<IniDocument> document = ParseIni(content, error);
  if (!document) return std::nullopt;
  const IniEntry* entry = document->FindEntry(section, key);
  return entry != nullptr ? std::optional<std::string>(entry->value) : std::nullopt;
}

}  // namespace desktop
