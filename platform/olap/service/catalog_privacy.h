// Whether a catalog's folder is closed to every other user of the machine:
// the service holds the only key to its outlines and password hashes, so a
// catalog that others may reach would undo every right it enforces.
#pragma once

#include <optional>
#include <string>

namespace olap {

// Nothing when the folder, or one above it, belongs to this process's user
// and grants nothing to its group or to others (after following links), so
// that no one else can reach into it. Otherwise why not, and what to do.
std::optional<std::string> CatalogOpenToOthers(const std::string& name, const std::string& path);

}  // namespace olap
