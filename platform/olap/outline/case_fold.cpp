/*
 * Folds UTF-8 text so that names differing only in case compare equal and hash alike. ASCII text
 * takes a byte-wise path; other text is validated and folded by ICU, which can change its length.
 * The hashes of text and of its folded form must agree, so that a key stored folded can be found
 * from unfolded text. Text that cannot be folded is reported as false by the folding and comparing
 * functions.
 */
#include "platform/olap/outline/case_fold.h"

#include <unicode/ucasemap.h>
#include <unicode/utf8.h>

#include <cstring>

namespace olap {
namespace {

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsValidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t index = 0;
  while (index < length) {
    UChar32 code_point;
    U8_NEXT(bytes, index, length, code_point);
    if (code_point < 0) return false;
  }
  return true;
}

const UCaseMap* FoldingMap() {
  static const UCaseMap* map = [] {
    UErrorCode status = U_ZERO_ERROR;
    return ucasemap_open("", U_FOLD_CASE_DEFAULT, &status);
  }();
  return map;
}

bool FoldWithIcu(std::string_view text, std::string& folded) {
  // The size test comes first because validation narrows the length to int32_t; the limit also
  // keeps three times the size plus 4 within that type.
  if (text.size() > INT32_MAX / 4 || !IsValidUtf8(text)) return false;
  const auto source_length = static_cast<int32_t>(text.size());
  folded.resize(text.size() * 3 + 4);
  UErrorCode status = U_ZERO_ERROR;
  int32_t length =
      ucasemap_utf8FoldCase(FoldingMap(), folded.data(), static_cast<int32_t>(folded.size()),
                            text.data(), source_length, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    folded.resize(static_cast<size_t>(length));
    // ICU returns at once when handed a failed status, so it is cleared before the retry with the
    // length the first call reported.
    status = U_ZERO_ERROR;
    length = ucasemap_utf8FoldCase(FoldingMap(), folded.data(), length, text.data(), source_length,
                                   &status);
  }
  if (U_FAILURE(status)) return false;
  folded.resize(static_cast<size_t>(length));
  return true;
}

}  // namespace

bool FoldCase(std::string_view text, std::string& folded) {
  if (!IsAscii(text)) return FoldWithIcu(text, folded);
  folded.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) folded[i] = AsciiLower(text[i]);
  return true;
}

// `folded` must already be folded. Sizes are compared only for ASCII, where lower-casing keeps the
// length; U+1E9E takes three bytes but folds to the two of "ss".
bool EqualsFolded(std::string_view text, std::string_view folded) {
  if (IsAscii(text)) {
    if (text.size() != folded.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
      if (AsciiLower(text[i]) != folded[i]) return false;
    }
    return true;
  }
  std::string text_folded;
  return FoldWithIcu(text, text_folded) && text_folded == folded;
}

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;

// Lower-cases eight ASCII bytes at once: a byte from 'A' to 'Z' gains 0x20.
uint64_t LowerAsciiWord(uint64_t word) {
  // Bytes below 0x80 cannot carry into their neighbours here. 'A' (0x41) plus 0x3F reaches 0x80,
  // while 'Z' (0x5A) plus 0x25 stops at 0x7F; the surviving 0x80 shifted right by two is the 0x20
  // to add.
  const uint64_t at_least_a = word + (0x80 - 'A') * kOnes;
  const uint64_t above_z = word + (0x7F - 'Z') * kOnes;
  const uint64_t upper = at_least_a & ~above_z & (0x80 * kOnes);
  return word | (upper >> 2);
}

uint64_t Mix(uint64_t hash, uint64_t word) {
  hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
  return hash ^ (hash >> 29);
}

uint64_t Finalize(uint64_t hash) {
  hash *= 0xBF58476D1CE4E5B9ull;
  return hash ^ (hash >> 31);
}

// Eight bytes at a time; `lower` lower-cases ASCII text on the way.
uint64_t HashBytes(std::string_view text, bool lower) {
  uint64_t hash = 0x243F6A8885A308D3ull ^ text.size();
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    hash = Mix(hash, lower ? LowerAsciiWord(word) : word);
  }
  if (i < text.size()) {
    uint64_t word = 0;
    // The last bytes are padded with zeros; the length in the seed tells "a" from "a" followed by
    // a zero byte.
    std::memcpy(&word, text.data() + i, text.size() - i);
    hash = Mix(hash, lower ? LowerAsciiWord(word) : word);
  }
  return Finalize(hash);
}

}  // namespace

uint64_t HashFolded(std::string_view folded) {
  return HashBytes(folded, false);
}

// Seed, mixing and tail must stay in step with HashBytes, or "Ab" would no longer hash like the
// folded "ab". Text that cannot be folded hashes to 0.
uint64_t HashNoCase(std::string_view text) {
  // One pass for ASCII text, as nearly all is: hashed lower-cased while its
  // high bits are gathered, and hashed again folded only if one is set.
  uint64_t hash = 0x243F6A8885A308D3ull ^ text.size();
  uint64_t high_bits = 0;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    high_bits |= word;
    hash = Mix(hash, LowerAsciiWord(word));
  }
  if (i < text.size()) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + i, text.size() - i);
    high_bits |= word;
    hash = Mix(hash, LowerAsciiWord(word));
  }
  if ((high_bits & (0x80 * kOnes)) == 0) return Finalize(hash);
  std::string folded;
  return FoldWithIcu(text, folded) ? HashBytes(folded, false) : 0;
}

}  // namespace olap
