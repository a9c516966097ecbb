#include "src/common/text.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/ucasemap.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace common {
namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
}

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string FoldCase(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  static UCaseMap* const case_map = ucasemap_open("", U_FOLD_CASE_DEFAULT, &status);
  std::string folded(text.size() * 3 + 16, '\0');
  status = U_ZERO_ERROR;
  int32_t length =
      ucasemap_utf8FoldCase(case_map, folded.data(), static_cast<int32_t>(folded.size()),
                            text.data(), static_cast<int32_t>(text.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    folded.resize(static_cast<size_t>(length));
    status = U_ZERO_ERROR;
    length = ucasemap_utf8FoldCase(case_map, folded.data(), static_cast<int32_t>(folded.size()),
                                   text.data(), static_cast<int32_t>(text.size()), &status);
  }
  if (U_FAILURE(status)) return std::string(text);
  folded.resize(static_cast<size_t>(length));
  return folded;
}

}  // namespace

std::string TrimAtNul(std::string_view text) {
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) return std::string(text.substr(0, nul));
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string();
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin())) return true;
  if (IsAscii(a) && IsAscii(b)) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return AsciiLower(x) == AsciiLower(y);
           });
  }
  return FoldCase(a) == FoldCase(b);
}

int CompareTextNoCase(std::string_view a, std::string_view b) {
  static std::once_flag once;
  static std::unique_ptr<icu::Collator> collator;
  std::call_once(once, [] {
    UErrorCode status = U_ZERO_ERROR;
    collator.reset(icu::Collator::createInstance(icu::Locale::getDefault(), status));
    if (U_FAILURE(status)) collator.reset();
    // Secondary strength: accents count, letter case does not.
    if (collator) collator->setStrength(icu::Collator::SECONDARY);
  });
  if (!collator) {
    const std::string fa = FoldCase(a), fb = FoldCase(b);
    return CompareBinary(fa, fb);
  }
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult result =
      collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                            icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

int CompareBinary(std::string_view a, std::string_view b) {
  const int result = a.compare(b);
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

}  // namespace common
