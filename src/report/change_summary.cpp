#include "src/report/change_summary.h"

namespace report {

void WriteChangeSummary(const run::ReportRows& rows, std::ostream& out) {
  for (const run::ReportRows::Sheet& sheet : rows.Sheets()) {
    for (const run::ReportRows::KindCount& kind : sheet.kinds) {
      out << sheet.name << '\t' << kind.kind << '\t' << kind.count << '\n';
    }
  }
  out << "Total\t\t" << rows.ChangeCount() << '\n';
}

}  // namespace report
