#include "src/report/cell_text_fit.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace report {
namespace {

// Where each character of the text begins, as `Visit(byte_offset)`; returns
// the count.
template <class Visit>
size_t ForEachCharacter(std::string_view text, Visit&& visit) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(text.size());
  size_t count = 0;
  int32_t offset = 0;
  while (offset < length) {
    const int32_t start = offset;
    UChar32 code_point;
    U8_NEXT(bytes, offset, length, code_point);
    if (code_point < 0) offset = start + 1;
    if (!visit(static_cast<size_t>(start))) return count;
    ++count;
  }
  return count;
}

std::string WithThousandsSeparators(size_t number) {
  std::string digits = std::to_string(number);
  for (size_t position = digits.size(); position > 3; position -= 3) {
    digits.insert(position - 3, ",");
  }
  return digits;
}

std::string CutNote(size_t characters_left_out) {
  return "\u2026 [" + WithThousandsSeparators(characters_left_out) + " more characters not shown]";
}

}  // namespace

size_t CellCharacterCount(std::string_view text) {
  return ForEachCharacter(text, [](size_t) { return true; });
}

std::string FitToCell(std::string_view text, size_t limit) {
  // No text has more characters than bytes.
  if (text.size() <= limit) return std::string(text);
  const size_t count = CellCharacterCount(text);
  if (count <= limit) return std::string(text);
  const auto note_length = [&](size_t left_out) { return CellCharacterCount(CutNote(left_out)); };
  // The note for the whole count is at least as long as the note for what is
  // actually left out, so keeping this many fits; the note may then be a digit
  // or two shorter, leaving room for a few characters more.
  size_t kept = limit > note_length(count) ? limit - note_length(count) : 0;
  while (kept + 1 + note_length(count - kept - 1) <= limit) ++kept;
  size_t cut_at = text.size();
  size_t seen = 0;
  ForEachCharacter(text, [&](size_t offset) {
    if (seen == kept) {
      cut_at = offset;
      return false;
    }
    ++seen;
    return true;
  });
  return std::string(text.substr(0, cut_at)) + CutNote(count - kept);
}

}  // namespace report
