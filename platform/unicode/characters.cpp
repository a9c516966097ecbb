/*
 * Counts, checks and measures UTF-8 text through one decoder that moves the caller's index past
 * each character; the counting loops step over bytes below 0x80 without it. An ill-formed sequence
 * comes back negative, and each caller gives that its own meaning: a failed check, one character
 * or one column.
 */
#include "platform/unicode/characters.h"

#include <algorithm>
#include <cstdio>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace unicode {

UChar32 NextCodePoint(std::string_view text, std::size_t& index) {
  // ICU's macro works on 32-bit offsets; a code point never spans more than
  // four bytes, so it is given a window of at most that.
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data() + index);
  // The window must hold at least one byte, because U8_NEXT reads the first without a check;
  // callers therefore loop only while the index is below the size.
  const int32_t length = static_cast<int32_t>(std::min<std::size_t>(4, text.size() - index));
  int32_t offset = 0;
  UChar32 code_point;
  U8_NEXT(bytes, offset, length, code_point);
  index += static_cast<std::size_t>(offset);
  return code_point;
}

std::size_t CountCharacters(std::string_view text, std::size_t stop_at) {
  std::size_t count = 0;
  for (std::size_t index = 0; index < text.size() && count < stop_at; ++count) {
    if (static_cast<unsigned char>(text[index]) < 0x80) {
      ++index;
    } else {
      NextCodePoint(text, index);
    }
  }
  return count;
}

bool IsWellFormed(std::string_view text) {
  for (std::size_t index = 0; index < text.size();) {
    if (NextCodePoint(text, index) < 0) return false;
  }
  return true;
}

void AppendCodePoint(std::string& text, UChar32 code_point) {
  uint8_t buffer[U8_MAX_LENGTH];
  int32_t length = 0;
  // This macro checks neither range nor space; U8_MAX_LENGTH bytes are enough for a valid code
  // point.
  U8_APPEND_UNSAFE(buffer, length, code_point);
  text.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

std::size_t DisplayColumns(std::string_view line) {
  std::size_t columns = 0;
  for (std::size_t index = 0; index < line.size();) {
    if (static_cast<unsigned char>(line[index]) < 0x80) {
      ++index;
      ++columns;
      continue;
    }
    const UChar32 code_point = NextCodePoint(line, index);
    if (code_point < 0) {
      ++columns;
      continue;
    }
    switch (u_charType(code_point)) {
      // An "e" followed by the combining accent U+0301 thus takes 1 + 0 columns.
      case U_NON_SPACING_MARK:
      case U_ENCLOSING_MARK:
      case U_FORMAT_CHAR:
        continue;
      default:
        break;
    }
    const auto width =
        static_cast<UEastAsianWidth>(u_getIntPropertyValue(code_point, UCHAR_EAST_ASIAN_WIDTH));
    columns += (width == U_EA_WIDE || width == U_EA_FULLWIDTH) ? 2 : 1;
  }
  return columns;
}

std::string CodePointName(char32_t code_point) {
  // Eight hex digits, the most an unsigned of 32 bits gives, need 11 bytes with "U+" and the
  // terminator.
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point));
  return name;
}

}  // namespace unicode
