/*
 * Joins a folder, the last part of the spec and a fixed ending into one path.
 */
#include "src/report/save_proposal.h"

#include "platform/desktop/client_folder.h"
#include "platform/desktop/environment.h"

namespace report {

std::string ProposedReportPath(const std::string& modified_spec) {
  const std::string folder = desktop::ClientFolder().value_or(desktop::HomeDirectory());
  // Without a slash the search gives npos, and npos + 1 wraps to 0, so the whole spec is kept.
  const std::string name = modified_spec.substr(modified_spec.find_last_of('/') + 1);
  return folder + "/" + name + "_changes.xls";
}

}  // namespace report
