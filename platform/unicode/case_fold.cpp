#include "platform/unicode/case_fold.h"

#include <unicode/ucasemap.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/unicode/ascii.h"

namespace unicode {
namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

const UCaseMap* FoldingMap() {
  static const UCaseMap* map = [] {
    UErrorCode status = U_ZERO_ERROR;
    return ucasemap_open("", U_FOLD_CASE_DEFAULT, &status);
  }();
  return map;
}

void LowerAscii(std::string_view text, std::string& lowered) {
  lowered.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) lowered[i] = AsciiLower(text[i]);
}

// ICU keeps ill-formed sequences as they are. It counts in 32 bits: a text
// too long for that (hundreds of megabytes, which no field of an outline
// holds) has only its ASCII letters folded, and so does a text that ICU
// cannot fold for want of its data.
void FoldWithIcu(std::string_view text, std::string& folded) {
  if (text.size() > INT32_MAX / 4 || FoldingMap() == nullptr) {
    LowerAscii(text, folded);
    return;
  }
  const auto source_length = static_cast<int32_t>(text.size());
  folded.resize(text.size() * 3 + 4);
  UErrorCode status = U_ZERO_ERROR;
  int32_t length =
      ucasemap_utf8FoldCase(FoldingMap(), folded.data(), static_cast<int32_t>(folded.size()),
                            text.data(), source_length, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    folded.resize(static_cast<size_t>(length));
    status = U_ZERO_ERROR;
    length = ucasemap_utf8FoldCase(FoldingMap(), folded.data(), length, text.data(), source_length,
                                   &status);
  }
  if (U_FAILURE(status)) {
    LowerAscii(text, folded);
    return;
  }
  folded.resize(static_cast<size_t>(length));
}

constexpr uint64_t kOnes = 0x0101010101010101ull;

// Lower-cases eight ASCII bytes at once: a byte from 'A' to 'Z' gains 0x20.
uint64_t LowerAsciiWord(uint64_t word) {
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
    std::memcpy(&word, text.data() + i, text.size() - i);
    hash = Mix(hash, lower ? LowerAsciiWord(word) : word);
  }
  return Finalize(hash);
}

}  // namespace

void FoldCase(std::string_view text, std::string& folded) {
  if (IsAscii(text)) {
    LowerAscii(text, folded);
  } else {
    FoldWithIcu(text, folded);
  }
}

std::string FoldCase(std::string_view text) {
  std::string folded;
  FoldCase(text, folded);
  return folded;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  // ASCII folds byte for byte, so the texts compare in one pass while both
  // are ASCII: a difference there decides. Only a byte beyond ASCII needs the
  // full folding, which may fold a longer sequence into a shorter one.
  if (a == b) return true;
  const size_t common_length = std::min(a.size(), b.size());
  for (size_t i = 0; i < common_length; ++i) {
    const char x = a[i];
    const char y = b[i];
    if (((static_cast<unsigned char>(x) | static_cast<unsigned char>(y)) & 0x80) != 0) {
      return a.substr(i) == b.substr(i) || FoldCase(a.substr(i)) == FoldCase(b.substr(i));
    }
    if (x != y && AsciiLower(x) != AsciiLower(y)) return false;
  }
  // What the longer text has beyond the shorter never folds into nothing.
  return a.size() == b.size();
}

bool EqualsFolded(std::string_view text, std::string_view folded) {
  if (IsAscii(text)) {
    if (text.size() != folded.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
      if (AsciiLower(text[i]) != folded[i]) return false;
    }
    return true;
  }
  std::string text_folded;
  FoldWithIcu(text, text_folded);
  return text_folded == folded;
}

uint64_t HashFolded(std::string_view folded) {
  return HashBytes(folded, false);
}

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
  FoldWithIcu(text, folded);
  return HashBytes(folded, false);
}

}  // namespace unicode
