// Letter case of ASCII only: for the texts whose letters are ASCII by rule
// (option letters, keywords, file extensions, settings keys), where a
// Unicode folding (case_fold.h) would let other characters match.
#pragma once

#include <string_view>

namespace unicode {

constexpr char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equality with ASCII letters of either case matched; every other byte must
// be the same.
constexpr bool EqualAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::string_view::size_type i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

constexpr bool EndsWithAsciiNoCase(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() &&
         EqualAsciiNoCase(text.substr(text.size() - ending.size()), ending);
}

}  // namespace unicode
