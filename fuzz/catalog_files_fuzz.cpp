// The reading of a catalog's users.ini and catalog.ini from any bytes. A file
// that is refused must say why; one that is read must be written back as a
// file that reads the same, and writing that again changes nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/require.h"
#include "platform/desktop/ini_file.h"
#include "platform/olap/catalog/settings.h"
#include "platform/olap/catalog/users.h"

namespace {

using fuzzing::Require;

// Two missing users count as the same, a missing and a present one as different; otherwise every
// field listed must match.
bool SameUser(const std::optional<olap::CatalogUser>& a,
              const std::optional<olap::CatalogUser>& b) {
  if (!a || !b) return !a && !b;
  return a->name == b->name && a->password_hash == b->password_hash &&
         a->must_change == b->must_change && a->all_applications == b->all_applications &&
         a->applications == b->applications;
}

// File needs a static Parse that returns an optional and takes the error text by reference. The
// text is checked only on refusal.
template <typename File>
std::optional<File> ReadOrSayWhy(std::string_view text) {
  std::string error;
  std::optional<File> file = File::Parse(text, error);
  Require(file || !error.empty(), "a refused file says why");
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // The same bytes go to both parsers in turn, and a refusal by one ends only its own half.
  if (const std::optional<olap::UsersFile> users = ReadOrSayWhy<olap::UsersFile>(text)) {
    const std::string written = users->Format();
    const std::optional<olap::UsersFile> again = ReadOrSayWhy<olap::UsersFile>(written);
    Require(again.has_value(), "a written users.ini reads again");
    // Compares the two written texts, not the input, whose layout may differ from what Format
    // writes.
    Require(again->Format() == written, "writing users.ini again changes nothing");
    std::string error;
    // Parsed here only to obtain the section names to look up. A section that neither file knows
    // as a user passes, because SameUser accepts two missing users.
    const std::optional<desktop::IniDocument> document = desktop::ParseIni(text, error);
    Require(document.has_value(), "a users.ini that reads is an INI file");
    for (const desktop::IniSection& section : document->sections) {
      Require(SameUser(users->Find(section.name), again->Find(section.name)),
              "every user reads back the same");
    }
  }

  if (const std::optional<olap::CatalogSettingsFile> settings =
          ReadOrSayWhy<olap::CatalogSettingsFile>(text)) {
    const std::string written = settings->Format();
    const std::optional<olap::CatalogSettingsFile> again =
        ReadOrSayWhy<olap::CatalogSettingsFile>(written);
    Require(again.has_value(), "a written catalog.ini reads again");
    Require(again->Format() == written, "writing catalog.ini again changes nothing");
    // Needed besides the text comparison: if Format dropped this setting, both written texts could
    // still agree while the value was lost.
    Require(again->ConnectionsEnabled() == settings->ConnectionsEnabled(),
            "connections read back the same");
  }
  return 0;
}
