// UTF-8 and the character classes of XML 1.0, for the XML reader.
#pragma once

namespace olap::xml {

enum class Utf8Problem {
  kNone,
  kStrayContinuation,
  kImpossibleByte,
  kIncomplete,
  kOverlong,
  kSurrogate,
  kAboveMaximum,
};

struct Utf8Char {
  char32_t code = 0;
  int length = 0;
  Utf8Problem problem = Utf8Problem::kNone;
};

// Decodes the sequence at p, whose first byte is above ASCII.
Utf8Char DecodeUtf8(const char* p, const char* end);
// A character that an XML 1.0 document may hold.
bool IsXmlChar(char32_t code);
// Characters above ASCII that may start a name, or stand in one.
bool IsNonAsciiNameStart(char32_t code);
bool IsNonAsciiNameChar(char32_t code);
// Writes the code's UTF-8 sequence at out (room for 4 bytes); its length.
int EncodeUtf8(char32_t code, char* out);

}  // namespace olap::xml
