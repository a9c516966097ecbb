/*
 * Keeps catalog.ini as a parsed INI document and gives typed access to one key of its unnamed
 * section, connections. Parse checks that key up front, so the getter and the setter work on a
 * document that holds a valid value or none. Other keys and sections are not checked here; they
 * stay in the document that Format writes out.
 */
#include "platform/olap/catalog/settings.h"

namespace olap {
namespace {

constexpr std::string_view kConnectionsKey = "connections";
constexpr std::string_view kEnabled = "enabled";
constexpr std::string_view kDisabled = "disabled";

}  // namespace

std::optional<CatalogSettingsFile> CatalogSettingsFile::Parse(std::string_view text,
                                                              std::string& error) {
  std::optional<desktop::IniDocument> document = desktop::ParseIni(text, error);
  if (!document) return std::nullopt;
  if (const desktop::IniSection* settings = document->Find("")) {
    int seen_at = 0;
    for (const desktop::IniEntry& entry : settings->entries) {
      if (!desktop::SameIniName(entry.key, kConnectionsKey)) continue;
      const std::string at = "line " + std::to_string(entry.line) + ": ";
      if (seen_at != 0) {
        error = at + "connections appears twice (first at line " + std::to_string(seen_at) + ")";
        return std::nullopt;
      }
      // The key is matched with SameIniName, but the value must match exactly: "Disabled" is
      // refused.
      if (entry.value != kEnabled && entry.value != kDisabled) {
        error = at + "connections is \"" + entry.value + "\"; it can be enabled or disabled";
        return std::nullopt;
      }
      seen_at = entry.line;
    }
  }
  CatalogSettingsFile settings;
  settings.document_ = std::move(*document);
  return settings;
}

bool CatalogSettingsFile::ConnectionsEnabled() const {
  const desktop::IniSection* settings = document_.Find("");
  const desktop::IniEntry* connections = settings ? settings->Find(kConnectionsKey) : nullptr;
  // A missing section, a missing key and the value enabled all give true.
  return connections == nullptr || connections->value != kDisabled;
}

void CatalogSettingsFile::SetConnectionsEnabled(bool enabled) {
  document_.Section("").Set(kConnectionsKey, enabled ? kEnabled : kDisabled);
}

std::string CatalogSettingsFile::Format() const {
  return desktop::FormatIni(document_);
}

}  // namespace olap
