#include "platform/olap/outline/text_rules.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace olap {
namespace {

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

size_t CountCharacters(std::string_view text) {
  size_t count = 0;
  for (char c : text) {
    if (!IsContinuationByte(c)) ++count;
  }
  return count;
}

namespace {

constexpr uint64_t kEachByte = 0x0101010101010101ull;

// True when all eight bytes are printable ASCII (0x20 to 0x7E). A byte of
// 0x80 or more fails on its own high bit, so the carries that it may cause
// into the next byte never decide the result.
bool AllPrintableAscii(uint64_t word) {
  const uint64_t at_least_space = word + 0x60 * kEachByte;
  const uint64_t below_delete = ~(word + 0x01 * kEachByte);
  return (at_least_space & below_delete & ~word & (0x80 * kEachByte)) == 0x80 * kEachByte;
}

}  // namespace

std::optional<char32_t> FindControlCharacter(std::string_view text, LineBreaks line_breaks) {
  // Eight bytes at a time while they are printable ASCII, as nearly all are.
  size_t start = 0;
  for (; start + 8 <= text.size(); start += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + start, 8);
    if (!AllPrintableAscii(word)) break;
  }
  // Once every whole word has passed, the tail as the last eight bytes,
  // which overlap bytes already passed: most names and aliases end there
  // without a byte-by-byte loop.
  const bool words_passed = start + 8 > text.size();
  if (words_passed && start < text.size() && text.size() >= 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + text.size() - 8, 8);
    if (AllPrintableAscii(word)) return std::nullopt;
  }
  for (size_t i = start; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) continue;  // the common case: printable ASCII
    if (byte < 0x20) {
      const bool line_break = byte == '\t' || byte == '\n' || byte == '\r';
      if (!(line_break && line_breaks == LineBreaks::kAllowed)) return byte;
    } else if (byte == 0x7F) {
      return byte;
    } else if (byte == 0xC2 && i + 1 < text.size()) {
      // U+0080 to U+009F are encoded as C2 80 to C2 9F.
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return next;
    }
  }
  return std::nullopt;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string Quoted(std::string_view text) {
  constexpr size_t kShownCharacters = 40;
  size_t characters = 0;
  size_t end = 0;
  while (end < text.size()) {
    if (!IsContinuationByte(text[end])) {
      if (characters == kShownCharacters) break;
      ++characters;
    }
    ++end;
  }
  std::string quoted = "\"";
  for (const char c : text.substr(0, end)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      quoted += escaped;
    } else {
      quoted += c;
    }
  }
  if (end < text.size()) quoted += "...";
  quoted += '"';
  return quoted;
}

}  // namespace olap
