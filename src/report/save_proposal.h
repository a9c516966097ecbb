// The file name that an interactive run proposes in the Save As dialog: the
// modified outline's spec followed by "_changes.xls", in the client's folder
// of outline files.
#pragma once

#include <string>

namespace report {

// In $OLAPPATH/Client when that folder exists, otherwise in the user's home
// folder. The spec's text is the name; of a spec that is a file path, its
// last part, so that the name stays one file name in that folder.
std::string ProposedReportPath(const std::string& modified_spec);

}  // namespace report
