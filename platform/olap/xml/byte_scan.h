// The byte scanning loops of the XML reader: one table look-up per ordinary
// byte, and 16 bytes at a time where the processor allows. They carry almost
// all of the reading time, so they stay inline.
#pragma once

#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace olap::xml::byte_scan {

// Each bit marks the bytes at which one kind of scanning loop must stop and
// look closer: markup, references, line ends to normalise, and bytes that are
// refused (control characters) or must be decoded (everything above ASCII).
enum ByteClass : uint8_t {
  kSpace = 1 << 0,
  kNameStart = 1 << 1,  // ASCII only: non-ASCII name characters are decoded
  kNameChar = 1 << 2,
  kStopsText = 1 << 3,
  kStopsAttributeValue = 1 << 4,
  kStopsComment = 1 << 5,
  kStopsProcessingInstruction = 1 << 6,
  kStopsCdata = 1 << 7,
};

constexpr std::array<uint8_t, 256> MakeByteClasses() {
  std::array<uint8_t, 256> classes{};
  for (int byte = 0; byte < 256; ++byte) {
    const bool space = byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
    const bool checked = (byte < 0x20 && !space) || byte >= 0x80;
    const bool letter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
    uint8_t bits = 0;
    if (space) bits |= kSpace;
    if (letter || byte == '_' || byte == ':') bits |= kNameStart | kNameChar;
    if ((byte >= '0' && byte <= '9') || byte == '-' || byte == '.') bits |= kNameChar;
    if (checked || byte == '<' || byte == '&' || byte == ']' || byte == '\r') bits |= kStopsText;
    const bool line_end_or_tab = byte == '\t' || byte == '\n' || byte == '\r';
    if (checked || byte == '<' || byte == '&' || byte == '"' || byte == '\'' || line_end_or_tab) {
      bits |= kStopsAttributeValue;
    }
    if (checked || byte == '-') bits |= kStopsComment;
    if (checked || byte == '?') bits |= kStopsProcessingInstruction;
    if (checked || byte == ']' || byte == '\r') bits |= kStopsCdata;
    classes[byte] = bits;
  }
  return classes;
}

inline constexpr std::array<uint8_t, 256> kByteClasses = MakeByteClasses();

inline bool Is(char byte, uint8_t bits) {
  return (kByteClasses[static_cast<uint8_t>(byte)] & bits) != 0;
}

inline bool IsAscii(char byte) {
  return static_cast<uint8_t>(byte) < 0x80;
}

// Unrolled: these loops carry almost all of the reading time.
template <uint8_t kBits, bool kStopWhereSet>
inline const char* Scan(const char* p, const char* end) {
  auto stops = [](char byte) { return Is(byte, kBits) == kStopWhereSet; };
  while (end - p >= 4) {
    if (stops(p[0])) return p;
    if (stops(p[1])) return p + 1;
    if (stops(p[2])) return p + 2;
    if (stops(p[3])) return p + 3;
    p += 4;
  }
  while (p < end && !stops(*p)) ++p;
  return p;
}

template <uint8_t kStopBits>
inline const char* SkipUntil(const char* p, const char* end) {
  return Scan<kStopBits, true>(p, end);
}

template <uint8_t kBits>
inline const char* SkipWhile(const char* p, const char* end) {
  return Scan<kBits, false>(p, end);
}

// Text and attribute values are most of a document: they are scanned 16
// bytes at a time where the processor allows, the table loop taking the rest.
// In both masks a signed comparison makes every byte above ASCII count as
// below 0x20, so that it stops the scan as the table says.
#if defined(__SSE2__)
template <typename StopMask>
inline const char* SkipBlocks(const char* p, const char* end, StopMask stop_mask) {
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int mask = _mm_movemask_epi8(stop_mask(bytes));
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
  return p;
}

inline __m128i Equals(__m128i bytes, char byte) {
  return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte));
}
#endif

inline const char* SkipText(const char* p, const char* end) {
#if defined(__SSE2__)
  p = SkipBlocks(p, end, [](__m128i bytes) {
    const __m128i tab_or_line_feed = _mm_or_si128(Equals(bytes, '\t'), Equals(bytes, '\n'));
    const __m128i checked =
        _mm_andnot_si128(tab_or_line_feed, _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)));
    return _mm_or_si128(
        checked,
        _mm_or_si128(Equals(bytes, '<'), _mm_or_si128(Equals(bytes, '&'), Equals(bytes, ']'))));
  });
#endif
  return SkipUntil<kStopsText>(p, end);
}

inline const char* SkipAttributeValue(const char* p, const char* end) {
#if defined(__SSE2__)
  p = SkipBlocks(p, end, [](__m128i bytes) {
    const __m128i quotes = _mm_or_si128(Equals(bytes, '"'), Equals(bytes, '\''));
    const __m128i markup = _mm_or_si128(Equals(bytes, '<'), Equals(bytes, '&'));
    return _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)), _mm_or_si128(quotes, markup));
  });
#endif
  return SkipUntil<kStopsAttributeValue>(p, end);
}

}  // namespace olap::xml::byte_scan
