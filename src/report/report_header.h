// What the outputs for people say above the sheets: the report's title (the
// workbook's), when it was made, and what it leaves out.
#pragma once

#include <string>

namespace report {

struct ReportHeader {
  // "Outline Comparison of MODIFIED to ORIGINAL".
  std::string title;
  std::string original;
  std::string modified;
  // The local time the comparison was made, as "2024-05-01 14:03".
  std::string created;
  // FilterNote of the report's filter; empty when nothing is filtered.
  std::string filter_note;
};

}  // namespace report
