/*
 * Folds text so that comparisons ignore case, byte by byte for ASCII and through ICU for the rest.
 * FoldCase and EqualsFolded choose the path with the same IsAscii test. EqualsFolded and
 * HashFolded expect their `folded` argument to have been through FoldCase already.
 */
#include "platform/olap/outline_case_fold.h"

#include <unicode/ucasemap.h>
#include <unicode/utf8.h>

#include <functional>

namespace olap {
namespace {

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsValidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t index = 0;
  while (index < length) {
    UChar32 code_point;
    U8_NEXT(bytes, index, length, code_point);
    if (code_point < 0) return false;
  }
  return true;
}

const UCaseMap* FoldingMap() {
  static const UCaseMap* map = [] {
    UErrorCode status = U_ZERO_ERROR;
    return ucasemap_open("", U_FOLD_CASE_DEFAULT, &status);
  }();
  return map;
}

bool FoldWithIcu(std::string_view text, std::string& folded) {
  // The size test comes first because IsValidUtf8 narrows the size to int32_t. It also keeps the
  // buffer below in range: 536870911 * 3 + 4 = 1610612737.
  if (text.size() > INT32_MAX / 4 || !IsValidUtf8(text)) return false;
  const auto source_length = static_cast<int32_t>(text.size());
  folded.resize(text.size() * 3 + 4);
  UErrorCode status = U_ZERO_ERROR;
  int32_t length =
      ucasemap_utf8FoldCase(FoldingMap(), folded.data(), static_cast<int32_t>(folded.size()),
                            text.data(), source_length, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    folded.resize(static_cast<size_t>(length));
    // ICU functions do nothing when handed a failing status, so it is cleared before the retry
    // with the length ICU reported.
    status = U_ZERO_ERROR;
    length = ucasemap_utf8FoldCase(FoldingMap(), folded.data(), length, text.data(), source_length,
                                   &status);
  }
  if (U_FAILURE(status)) return false;
  folded.resize(static_cast<size_t>(length));
  return true;
}

}  // namespace

bool FoldCase(std::string_view text, std::string& folded) {
  if (!IsAscii(text)) return FoldWithIcu(text, folded);
  folded.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) folded[i] = AsciiLower(text[i]);
  return true;
}

bool EqualsFolded(std::string_view text, std::string_view folded) {
  if (IsAscii(text)) {
    // Lowering ASCII keeps its length, so "STRASSE" can still match the seven bytes "strasse"
    // folded from "Straße".
    if (text.size() != folded.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
      if (AsciiLower(text[i]) != folded[i]) return false;
    }
    return true;
  }
  std::string text_folded;
  return FoldWithIcu(text, text_folded) && text_folded == folded;
}

// std::hash is only consistent within one run of the program, so these values must not be stored.
uint64_t HashFolded(std::string_view folded) {
  return std::hash<std::string_view>{}(folded);
}

}  // namespace olap
