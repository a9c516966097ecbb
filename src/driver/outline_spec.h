// The text that names one outline: a file spec (any text ending in ".otl",
// in any letter case), opened where it lies, or a server spec of the form
// server:application.database.
#pragma once

#include <string>
#include <string_view>

namespace driver {

bool IsFileSpec(std::string_view spec);

// The server, application and database that ParseOutlineSpec fills, kept for
// both specs of a run: a server spec that does not name them all leaves the
// earlier spec's.
struct ServerOutlineNames {
  std::string server;
  std::string application;
  std::string database;
};

// Splits a spec. A file spec gives an empty server and application and the
// spec as the database. A server spec gives the server (before the first
// ":"), then, when a "." follows, the application (up to that ".") and the
// database (the rest), each trimmed of blanks; whatever the spec does not
// give keeps the caller's value.
void ParseOutlineSpec(std::string_view spec, std::string& server, std::string& application,
                      std::string& database);

}  // namespace driver
