/*
 * Checks sheet names against a set of rules and makes acceptable names from those that break them.
 * SheetNameProblem and Mend share the tests for control characters and punctuation, so a change in
 * those helpers reaches both; the length and apostrophe rules are written out in each. Mend then
 * settles clashes by numbering, asking its caller which names are taken.
 */
#include "platform/sheet/sheet_names.h"

#include <climits>
#include <cstddef>
#include <string>

#include "platform/sheet/format_limits.h"
#include "platform/sheet/sheet_error.h"
#include "platform/unicode/case_fold.h"
#include "platform/unicode/characters.h"

namespace sheet {
namespace {

constexpr std::string_view kRefusedCharacters = ":\\/?*[]";

// Control characters cannot appear in the XML attribute that holds the name;
// the common programs do not accept them either.
bool IsControlCharacter(UChar32 code_point) {
  return code_point < 0x20 || code_point == 0x7F;
}

bool IsRefusedPunctuation(UChar32 code_point) {
  // The range test comes first because the cast keeps only the low byte: U+013A would otherwise
  // become 0x3A, a colon.
  return code_point < 0x80 &&
         kRefusedCharacters.find(static_cast<char>(code_point)) != std::string_view::npos;
}

// The first `count` code points of `text` (all of it when shorter).
std::string_view FirstCodePoints(std::string_view text, std::size_t count) {
  std::size_t index = 0;
  for (std::size_t taken = 0; taken < count && index < text.size(); ++taken) {
    unicode::NextCodePoint(text, index);
  }
  return text.substr(0, index);
}

}  // namespace

std::optional<std::string> SheetNameProblem(std::string_view name) {
  if (name.empty()) return "a sheet name cannot be empty";
  if (unicode::CountCharacters(name, kMaxSheetNameCharacters + 1) > kMaxSheetNameCharacters) {
    return "a sheet name can have at most 31 characters";
  }
  for (std::size_t index = 0; index < name.size();) {
    const UChar32 code_point = unicode::NextCodePoint(name, index);
    if (code_point < 0) return "a sheet name must be UTF-8 text";
    if (IsControlCharacter(code_point)) return "a sheet name cannot contain control characters";
    if (IsRefusedPunctuation(code_point))
      return "a sheet name cannot contain any of : \\ / ? * [ ]";
  }
  if (name.front() == '\'' || name.back() == '\'') {
    return "a sheet name cannot begin or end with an apostrophe";
  }
  return std::nullopt;
}

bool IsValidSheetName(std::string_view name) {
  return !SheetNameProblem(name).has_value();
}

std::string DefaultSheetName(int number) {
  return "Sheet" + std::to_string(number);
}

// The result is not recorded here: the caller's `taken` must report it before the next call, or
// the same name can be returned twice.
std::string SheetNameMender::Mend(std::string_view dimension_name,
                                  const std::function<bool(std::string_view)>& taken) {
  std::string mended;
  std::size_t characters = 0;
  for (std::size_t index = 0; index < dimension_name.size() && characters < kMaxSheetNameCharacters;
       ++characters) {
    const UChar32 code_point = unicode::NextCodePoint(dimension_name, index);
    if (code_point < 0 || IsControlCharacter(code_point) || IsRefusedPunctuation(code_point)) {
      mended += '_';
    } else {
      unicode::AppendCodePoint(mended, code_point);
    }
  }
  if (mended.empty()) mended = "_";
  if (mended.front() == '\'') mended.front() = '_';
  // Done after the cut to length, which may itself leave an apostrophe at the end.
  if (mended.back() == '\'') mended.back() = '_';
  if (!taken(mended)) return mended;

  // A reference, so that the count outlasts this call; an existing entry is kept, and only a new
  // one starts at 2.
  int& next = next_number_.try_emplace(unicode::FoldCase(mended), 2).first->second;
  for (; next < INT_MAX; ++next) {
    const std::string suffix = " (" + std::to_string(next) + ")";
    // The suffix is ASCII, so its bytes equal its characters: " (2)" takes 4 of the 31 and leaves
    // 27, " (10)" leaves 26.
    std::string numbered(FirstCodePoints(mended, kMaxSheetNameCharacters - suffix.size()));
    numbered += suffix;
    if (!taken(numbered)) {
      ++next;
      return numbered;
    }
  }
  throw SheetError("No free sheet name can be made from \"" + std::string(dimension_name) + "\".");
}

}  // namespace sheet
