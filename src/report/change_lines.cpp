#include "src/report/change_lines.h"

#include <optional>
#include <string>

namespace report {
namespace {

// How many lines a value takes in the cell: its carriage-return-line-feed
// pairs are gone there, so only its other line feeds start lines.
size_t CellLines(const std::optional<std::string>& value) {
  size_t lines = 1;
  for (size_t i = 0; i < value->size(); ++i) {
    if ((*value)[i] == '\n' && (i == 0 || (*value)[i - 1] != '\r')) ++lines;
  }
  return lines;
}

}  // namespace

ChangeClass ClassOf(const KeptRow& row) {
  if (!row.is_change) return ChangeClass::kNoChange;
  if (row.kind.starts_with("Deleted") || row.kind.starts_with("Removed")) {
    return ChangeClass::kDeleted;
  }
  if (row.kind.starts_with("Added")) return ChangeClass::kAdded;
  return ChangeClass::kChanged;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const size_t line_feed = text.find('\n');
    lines.push_back(text.substr(0, line_feed));
    if (line_feed == std::string_view::npos) return lines;
    text.remove_prefix(line_feed + 1);
  }
}

std::vector<ChangeLine> ChangeLines(const KeptRow& row) {
  std::vector<ChangeLine> lines;
  for (const std::string_view line : SplitLines(row.change)) {
    lines.push_back({line, LineRole::kChange});
  }
  if (!row.old_value || !row.new_value) return lines;
  // A text cut to fit its cell, and a rename, whose values are not on lines
  // of their own, keep the change's role throughout.
  const size_t old_lines = CellLines(row.old_value);
  const size_t new_lines = CellLines(row.new_value);
  if (lines.size() != 1 + old_lines + new_lines) return lines;
  for (size_t i = 1; i < lines.size(); ++i) {
    lines[i].role = i <= old_lines ? LineRole::kOldValue : LineRole::kNewValue;
  }
  return lines;
}

}  // namespace report
