// The sort of the server catalog's name lists.
#pragma once

#include <span>
#include <string>

namespace common {

enum class CompareMode {
  kBinary = 0,  // by character code: upper case before lower case
  kText = 1,    // letter case ignored, in the user's locale's order
};

// Sorts in place by a fixed exchange sequence: for j from the last position
// down to the second, for i from j - 1 down to the first, a[i] and a[j] are
// exchanged when they compare as +1 (ascending) or -1 (descending). Texts
// that compare equal are never exchanged with each other, yet the sequence
// can change their relative order; callers see that order, so it is kept.
// Takes n(n-1)/2 comparisons.
void SortArray(std::span<std::string> array, bool descending, CompareMode mode);

}  // namespace common
