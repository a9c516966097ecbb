/*
 * Turns UTF-8 sequences into code points and back, and sorts code points into the classes XML
 * needs. DecodeUtf8 reports what is wrong with a sequence instead of refusing it; IsXmlChar is a
 * separate test, since well-formed UTF-8 can still hold a character outside XML.
 */
#include "platform/olap/xml/characters.h"

#include <cstdint>

namespace olap::xml {

Utf8Char DecodeUtf8(const char* p, const char* end) {
  Utf8Char result;
  const uint8_t lead = static_cast<uint8_t>(p[0]);
  if (lead < 0xC0) {
    result.problem = Utf8Problem::kStrayContinuation;
    return result;
  }
  // 0xC0 and 0xC1 could begin only overlong forms of ASCII, and 0xF5 upward only codes above
  // U+10FFFF.
  if (lead < 0xC2 || lead > 0xF4) {
    result.problem = Utf8Problem::kImpossibleByte;
    return result;
  }
  const int length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // The mask keeps the lead's payload: 0x1F, 0x0F or 0x07. E2 82 AC gives 2, then 0x82, then
  // 0x20AC.
  char32_t code = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if (end - p <= i || (static_cast<uint8_t>(p[i]) & 0xC0) != 0x80) {
      result.problem = Utf8Problem::kIncomplete;
      return result;
    }
    code = (code << 6) | (static_cast<uint8_t>(p[i]) & 0x3F);
  }
  // Two-byte sequences need no test: a lead from 0xC2 gives at least 0x80.
  if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000)) {
    result.problem = Utf8Problem::kOverlong;
  } else if (code >= 0xD800 && code <= 0xDFFF) {
    result.problem = Utf8Problem::kSurrogate;
  } else if (code > 0x10FFFF) {
    result.problem = Utf8Problem::kAboveMaximum;
  }
  result.code = code;
  result.length = length;
  return result;
}

bool IsXmlChar(char32_t code) {
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

bool IsNonAsciiNameStart(char32_t code) {
  return (code >= 0xC0 && code <= 0xD6) || (code >= 0xD8 && code <= 0xF6) ||
         (code >= 0xF8 && code <= 0x2FF) || (code >= 0x370 && code <= 0x37D) ||
         (code >= 0x37F && code <= 0x1FFF) || (code >= 0x200C && code <= 0x200D) ||
         (code >= 0x2070 && code <= 0x218F) || (code >= 0x2C00 && code <= 0x2FEF) ||
         (code >= 0x3001 && code <= 0xD7FF) || (code >= 0xF900 && code <= 0xFDCF) ||
         (code >= 0xFDF0 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0xEFFFF);
}

bool IsNonAsciiNameChar(char32_t code) {
  return IsNonAsciiNameStart(code) || code == 0xB7 || (code >= 0x300 && code <= 0x36F) ||
         (code >= 0x203F && code <= 0x2040);
}

// The range is not checked, so the caller must pass a valid code. 0xE9 becomes C3 A9.
int EncodeUtf8(char32_t code, char* out) {
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code >> 6));
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (code >> 12));
    out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (code >> 18));
  out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (code & 0x3F));
  return 4;
}

}  // namespace olap::xml
