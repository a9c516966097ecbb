#include "src/common/text.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/ucasemap.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace common {
namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
}

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The user's locale, secondary strength: accents count, letter case does not.
// Null when the locale has no collation data.
const icu::Collator* NoCaseCollator() {
  static const std::unique_ptr<icu::Collator> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    // The C and POSIX locales collate by character code, letter case
    // included; the language-neutral root order ignores it as asked.
    const icu::Locale& user_locale = icu::Locale::getDefault();
    const bool posix = std::string_view(user_locale.getVariant()) == "POSIX";
    std::unique_ptr<icu::Collator> made(
        icu::Collator::createInstance(posix ? icu::Locale::getRoot() : user_locale, status));
    if (U_FAILURE(status)) made.reset();
    if (made) made->setStrength(icu::Collator::SECONDARY);
    return made;
  }();
  return collator.get();
}

}  // namespace

std::string FoldCase(std::string_view text) {
  if (IsAscii(text)) {
    std::string folded(text);
    for (char& c : folded) c = AsciiLower(c);
    return folded;
  }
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

std::string GroupedDigits(uint64_t number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back('"');
  quoted.append(text);
  quoted.push_back('"');
  return quoted;
}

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
  const icu::Collator* collator = NoCaseCollator();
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

std::string TextSortKey(std::string_view text) {
  const icu::Collator* collator = NoCaseCollator();
  if (!collator) return FoldCase(text);
  const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  std::string key(64, '\0');
  int32_t length = collator->getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()),
                                        static_cast<int32_t>(key.size()));
  if (length > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<size_t>(length));
    length = collator->getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()),
                                  static_cast<int32_t>(key.size()));
  }
  // The key ends in a NUL of its own.
  key.resize(length > 0 ? static_cast<size_t>(length - 1) : 0);
  return key;
}

int CompareBinary(std::string_view a, std::string_view b) {
  const int result = a.compare(b);
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

}  // namespace common
