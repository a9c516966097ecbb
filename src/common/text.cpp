/*
 * Trims, quotes, lists and compares text. The two functions that ignore letter case share one
 * collator: CompareTextNoCase asks it directly, while TextSortKey has it write a key whose bytes
 * CompareBinary can order. Both turn to case folding when there is no collator, so that their
 * orders agree either way.
 */
#include "src/common/text.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

#include "platform/unicode/case_fold.h"

namespace common {
namespace {

// The user's locale, secondary strength: accents count, letter case does not.
// Null when the locale has no collation data.
const icu::Collator* NoCaseCollator() {
  // Made once, on the first call, and shared from then on; a default locale set later has no
  // effect on it.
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

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back('"');
  quoted.append(text);
  quoted.push_back('"');
  return quoted;
}

std::string TrimAtNul(std::string_view text) {
  return std::string(TrimAtNulView(text));
}

std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  // Empty or all blanks. Past this point a non-blank exists, so the search from the end finds one
  // too. Only the space character counts as a blank; tabs stay.
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

int CompareTextNoCase(std::string_view a, std::string_view b) {
  const icu::Collator* collator = NoCaseCollator();
  if (!collator) {
    const std::string fa = unicode::FoldCase(a), fb = unicode::FoldCase(b);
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
  if (!collator) return unicode::FoldCase(text);
  const icu::UnicodeString characters = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // A first guess at the size. getSortKey returns the length the key needs even when the buffer is
  // too small, so a longer key takes exactly one more call with a buffer of that length.
  std::string key(64, '\0');
  int32_t length = collator->getSortKey(characters, reinterpret_cast<uint8_t*>(key.data()),
                                        static_cast<int32_t>(key.size()));
  if (length > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<size_t>(length));
    length = collator->getSortKey(characters, reinterpret_cast<uint8_t*>(key.data()),
                                  static_cast<int32_t>(key.size()));
  }
  // The key ends in a NUL of its own.
  key.resize(length > 0 ? static_cast<size_t>(length - 1) : 0);
  return key;
}

std::string Enumerated(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    // The last item is joined by " and ", those between by a comma: for three items, i = 1 adds ",
    // " and i = 2 adds " and ". One item stands alone and an empty list gives an empty text.
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

int CompareBinary(std::string_view a, std::string_view b) {
  const int result = a.compare(b);
  // The library promises only the sign of its result. SortArray tests for exactly 1 or -1, so the
  // value is brought down to those.
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

}  // namespace common
