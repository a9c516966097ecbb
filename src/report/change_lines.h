// How the outputs for people (the text and the HTML page) set a change off:
// its class (a deletion, an addition, another change, or a row that reports
// none), and the role of each line of its text: the change itself, or a line
// of its old or its new value.
#pragma once

#include <string_view>
#include <vector>

#include "src/report/kept_rows.h"

namespace report {

enum class ChangeClass { kDeleted, kAdded, kChanged, kNoChange };

ChangeClass ClassOf(const KeptRow& row);

enum class LineRole { kChange, kOldValue, kNewValue };

struct ChangeLine {
  // A view into the row's change text, without its line feed.
  std::string_view text;
  LineRole role;
};

// The lines of the row's change text. The lines of the values are told only
// for a change that gives both on lines of their own below its first line
// (a changed value, a move); every line of any other change has the change's
// role.
std::vector<ChangeLine> ChangeLines(const KeptRow& row);

// The lines of `text`, split at each line feed.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace report
