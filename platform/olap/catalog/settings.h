// catalog.ini of a catalog: the catalog-wide settings, as keys before any
// section. Today one: `connections = enabled | disabled` (absent: enabled);
// disabled connections refuse every login, as while a server calculates.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop/ini_file.h"

namespace olap {

class CatalogSettingsFile {
 public:
  // `error` names the line and the rule broken.
  static std::optional<CatalogSettingsFile> Parse(std::string_view text, std::string& error);

  bool ConnectionsEnabled() const;
  void SetConnectionsEnabled(bool enabled);

  std::string Format() const;

 private:
  desktop::IniDocument document_;
};

}  // namespace olap
