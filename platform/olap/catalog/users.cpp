/*
 * Reads, checks and edits users.ini on top of a parsed INI document, which stays the single store:
 * a CatalogUser is decoded from its section on each request, and the setters change the sections
 * themselves. Parse checks every section before a UsersFile exists, so decoding needs no error
 * path. Keys the code does not know pass through to Format. Application lists are joined over
 * repeated keys when read and spread over several again when written.
 */
#include "platform/olap/catalog/users.h"

#include <algorithm>
#include <map>

#include "platform/olap/catalog/names.h"
#include "platform/unicode/ascii.h"

namespace olap {
namespace {

constexpr std::string_view kPasswordKey = "password";
constexpr std::string_view kMustChangeKey = "must-change";
constexpr std::string_view kApplicationsKey = "applications";
// A long list is spread over several lines of users.ini, each short enough to
// read.
constexpr size_t kApplicationListWidth = 179;

// Strips spaces and tabs at both ends and keeps inner ones: " North East " becomes "North East".
// Text of blanks alone gives an empty view.
std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string AtLine(int line, std::string_view what) {
  return "line " + std::to_string(line) + ": " + std::string(what);
}

// Section and key names of users.ini are one name in any letter case.
struct NameOrder {
  // Neither of "Ann" and "ann" sorts before the other, so a map takes them for one key. Comparing
  // as unsigned char gives the bytes of non-ASCII UTF-8 letters the same order whether or not char
  // is signed.
  bool operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(unicode::AsciiLower(x)) <
             static_cast<unsigned char>(unicode::AsciiLower(y));
    });
  }
};
using FirstLines = std::map<std::string_view, int, NameOrder>;

// Does not validate; it relies on CheckSection having accepted the section.
CatalogUser DecodeUser(const desktop::IniSection& section) {
  CatalogUser user;
  user.name = section.name;
  for (const desktop::IniEntry& entry : section.entries) {
    if (desktop::SameIniName(entry.key, kPasswordKey)) {
      user.password_hash = entry.value;
    } else if (desktop::SameIniName(entry.key, kMustChangeKey)) {
      // The fallback is not reached after Parse, which refuses a value that ParseMustChange does
      // not know.
      user.must_change = ParseMustChange(entry.value).value_or(MustChange::kNo);
    } else if (desktop::SameIniName(entry.key, kApplicationsKey)) {
      // Each applications entry adds to the same list. A "*" in one of them sets the flag, and
      // names beside it are still collected.
      for (std::string& name : SplitApplicationList(entry.value)) {
        if (name == "*") {
          user.all_applications = true;
        } else {
          user.applications.push_back(std::move(name));
        }
      }
    }
  }
  return user;
}

std::optional<std::string> CheckSection(const desktop::IniSection& section) {
  if (section.name.empty()) {
    // The unnamed section has no heading to point at, so its first entry supplies the line;
    // front() needs that entry to exist.
    return AtLine(section.entries.front().line, "a key outside any user section");
  }
  if (auto refused = CheckUserName(section.name)) return AtLine(section.line, *refused);
  FirstLines first_line;
  for (const desktop::IniEntry& entry : section.entries) {
    // applications may be repeated, so it is exempt from the duplicate check.
    if (desktop::SameIniName(entry.key, kApplicationsKey)) continue;
    auto [where, added] = first_line.emplace(entry.key, entry.line);
    if (!added) {
      return AtLine(entry.line, "the key \"" + entry.key + "\" of user \"" + section.name +
                                    "\" appears twice (first at line " +
                                    std::to_string(where->second) + ")");
    }
    if (desktop::SameIniName(entry.key, kMustChangeKey) && !ParseMustChange(entry.value)) {
      return AtLine(entry.line,
                    "must-change is \"" + entry.value + "\"; it can be expired, first-login or no");
    }
  }
  return std::nullopt;
}

}  // namespace

std::string_view MustChangeText(MustChange value) {
  switch (value) {
    case MustChange::kExpired:
      return "expired";
    case MustChange::kFirstLogin:
      return "first-login";
    case MustChange::kNo:
      break;
  }
  return "no";
}

std::optional<MustChange> ParseMustChange(std::string_view text) {
  // Searches by the texts of MustChangeText, so the two directions cannot disagree. A new
  // enumerator has to be added to this list too. The match is exact: "No" is not accepted.
  for (MustChange value : {MustChange::kNo, MustChange::kExpired, MustChange::kFirstLogin}) {
    if (text == MustChangeText(value)) return value;
  }
  return std::nullopt;
}

bool CatalogUser::MaySee(std::string_view application) const {
  return all_applications ||
         std::find(applications.begin(), applications.end(), application) != applications.end();
}

std::vector<std::string> SplitApplicationList(std::string_view list) {
  std::vector<std::string> names;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    // Without a comma the count is npos, and substr takes the rest of the list.
    const std::string_view name = Trimmed(list.substr(0, comma));
    // Empty entries are dropped: "Sales, ,Plan," gives Sales and Plan.
    if (!name.empty()) names.emplace_back(name);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return names;
}

std::string JoinApplicationList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ",") + name;
  return list;
}

std::optional<UsersFile> UsersFile::Parse(std::string_view text, std::string& error) {
  std::optional<desktop::IniDocument> document = desktop::ParseIni(text, error);
  if (!document) return std::nullopt;
  FirstLines first_line;
  for (const desktop::IniSection& section : document->sections) {
    if (auto broken = CheckSection(section)) {
      error = *broken;
      return std::nullopt;
    }
    // The map's keys are views into the document's names, so the document must not be moved until
    // this loop is done.
    auto [where, added] = first_line.emplace(section.name, section.line);
    if (!added) {
      error = AtLine(section.line, "user \"" + section.name + "\" appears twice (first at line " +
                                       std::to_string(where->second) + ")");
      return std::nullopt;
    }
  }
  UsersFile users;
  users.document_ = std::move(*document);
  return users;
}

std::optional<CatalogUser> UsersFile::Find(std::string_view user) const {
  const desktop::IniSection* section = document_.Find(user);
  // The unnamed section is no user, so an empty name finds nobody; Users and Remove leave it out
  // likewise.
  if (section == nullptr || user.empty()) return std::nullopt;
  return DecodeUser(*section);
}

std::vector<CatalogUser> UsersFile::Users() const {
  std::vector<CatalogUser> users;
  for (const desktop::IniSection& section : document_.sections) {
    if (!section.name.empty()) users.push_back(DecodeUser(section));
  }
  return users;
}

bool UsersFile::Remove(std::string_view user) {
  std::vector<desktop::IniSection>& sections = document_.sections;
  const auto found = std::find_if(
      sections.begin(), sections.end(),
      [&](const desktop::IniSection& s) { return desktop::SameIniName(s.name, user); });
  if (user.empty() || found == sections.end()) return false;
  sections.erase(found);
  return true;
}

void UsersFile::SetPasswordHash(std::string_view user, std::string_view hash) {
  document_.Section(user).Set(kPasswordKey, hash);
}

bool UsersFile::SetMustChange(std::string_view user, MustChange value) {
  desktop::IniSection* section = document_.Find(user);
  if (section == nullptr) return false;
  if (value == MustChange::kNo) {
    // An absent key already means no, so the key is removed instead of written.
    section->Remove(kMustChangeKey);
  } else {
    section->Set(kMustChangeKey, MustChangeText(value));
  }
  return true;
}

// Replaces all earlier grants. The names are packed into lines of at most 179 bytes, each stored
// as an applications entry of its own, which DecodeUser joins again.
bool UsersFile::SetApplications(std::string_view user, std::string_view applications) {
  desktop::IniSection* section = document_.Find(user);
  if (section == nullptr) return false;
  // The old entries must go first, or decoding would join them with the new ones.
  section->Remove(kApplicationsKey);
  std::string line;
  auto flush = [&] {
    section->entries.push_back(desktop::IniEntry{std::string(kApplicationsKey), line, 0});
    line.clear();
  };
  for (const std::string& name : SplitApplicationList(applications)) {
    // The 1 is the comma. On a line of 170 bytes a name of 8 still fits (179), while one of 9
    // starts a new line. A name longer than the width gets a line to itself, uncut.
    if (!line.empty() && line.size() + 1 + name.size() > kApplicationListWidth) flush();
    line += line.empty() ? name : "," + name;
  }
  // Writes the last line. For an empty list it writes one applications entry with no value, which
  // decodes to no grants.
  flush();
  return true;
}

std::string UsersFile::Format() const {
  return desktop::FormatIni(document_);
}

}  // namespace olap
