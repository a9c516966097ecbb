#include "src/report/cell_text_fit.h"

#include "platform/unicode/characters.h"
#include "platform/unicode/grouped_digits.h"

namespace report {
namespace {

std::string CutNote(size_t characters_left_out) {
  return "\u2026 [" + unicode::GroupedDigits(characters_left_out) + " more characters not shown]";
}

// Where the character after the first `count` ones begins.
size_t AfterCharacters(std::string_view text, size_t count) {
  size_t index = 0;
  for (size_t taken = 0; taken < count && index < text.size(); ++taken) {
    unicode::NextCodePoint(text, index);
  }
  return index;
}

}  // namespace

std::string FitToCell(std::string_view text, size_t limit) {
  // No text has more characters than bytes.
  if (text.size() <= limit) return std::string(text);
  const size_t count = unicode::CountCharacters(text);
  if (count <= limit) return std::string(text);
  const auto note_length = [&](size_t left_out) {
    return unicode::CountCharacters(CutNote(left_out));
  };
  // The note for the whole count is at least as long as the note for what is
  // actually left out, so keeping this many fits; the note may then be a digit
  // or two shorter, leaving room for a few characters more.
  size_t kept = limit > note_length(count) ? limit - note_length(count) : 0;
  while (kept + 1 + note_length(count - kept - 1) <= limit) ++kept;
  return std::string(text.substr(0, AfterCharacters(text, kept))) + CutNote(count - kept);
}

}  // namespace report
