/*
 * Puts a report's filter into words, and splits and checks the names a filter is made of.
 */
#include "src/report/report_filter.h"

#include "platform/unicode/case_fold.h"
#include "src/common/text.h"
#include "src/compare/change_entries.h"
#include "src/compare/change_texts.h"

namespace report {
std::string FilterNote(const ReportFilter& filter) {
  std::string note;
  if (!filter.dimensions.empty()) {
    std::vector<std::string> quoted;
    for (const std::string& name : filter.dimensions) quoted.push_back(common::Quoted(name));
    note = (quoted.size() == 1 ? "only the dimension " : "only the dimensions ") +
           common::Enumerated(quoted);
  }
  if (!filter.ignored_properties.empty()) {
    if (!note.empty()) note += "; ";
    note += "changes of " + common::Enumerated(filter.ignored_properties) + " ignored";
  }
  return note;
}

std::vector<std::string> SplitNameList(std::string_view list) {
  std::vector<std::string> items;
  size_t start = 0;
  // At the last item find gives npos, which min turns into the list's size; start then passes the
  // size and the loop ends. "Product, ,Market" gives "Product" and "Market", and an empty list
  // gives no items.
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    std::string_view item = list.substr(start, comma - start);
    const size_t first = item.find_first_not_of(' ');
    if (first != std::string_view::npos) {
      item = item.substr(first, item.find_last_not_of(' ') + 1 - first);
      items.emplace_back(item);
    }
    start = comma + 1;
  }
  return items;
}

bool IsPropertyName(std::string_view name) {
  for (const std::string_view property : compare::FixedPropertyNames()) {
    if (unicode::EqualNoCase(name, property)) return true;
  }
  // The label of an attribute without a name is just the ending that attribute properties share.
  const std::string attribute_of_none = compare::AttributePropertyLabel("");
  const std::string folded = unicode::FoldCase(name);
  const std::string folded_ending = unicode::FoldCase(attribute_of_none);
  // The name must be longer than the ending, so the ending alone, with no attribute dimension
  // before it, is refused.
  return folded.size() > folded_ending.size() && folded.ends_with(folded_ending);
}

}  // namespace report
