#include "src/common/sort_array.h"

#include <utility>
#include <vector>

#include "src/common/text.h"

namespace common {

void SortArray(std::span<std::string> array, bool descending, CompareMode mode) {
  if (array.size() < 2) return;
  const int exchange_when = descending ? -1 : 1;
  // Text comparison works on collation keys made once per element, so that
  // the quadratic number of comparisons costs byte compares only.
  std::vector<std::string> keys;
  if (mode == CompareMode::kText) {
    keys.reserve(array.size());
    for (const std::string& text : array) keys.push_back(TextSortKey(text));
  }
  std::span<std::string> compared =
      mode == CompareMode::kText ? std::span<std::string>(keys) : array;
  for (size_t j = array.size() - 1; j >= 1; --j) {
    for (size_t i = j; i-- > 0;) {
      if (CompareBinary(compared[i], compared[j]) == exchange_when) {
        std::swap(array[i], array[j]);
        if (mode == CompareMode::kText) std::swap(keys[i], keys[j]);
      }
    }
  }
}

}  // namespace common
