// An open-addressing hash table of 32-bit values keyed by case-folded text,
// for finding members by name or alias in constant time. The table stores
// only the values (a million entries cost 8 MB at most); the caller knows
// each value's text and says whether a value matches.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/olap/outline_case_fold.h"

namespace olap {

class TextIndex {
 public:
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;

  // Room for `count` entries without growing; call before the first Insert.
  void Reserve(size_t count) {
    if (count_ == 0) slots_.assign(std::bit_ceil(count * 2 < 16 ? size_t{16} : count * 2), kEmpty);
  }

  // The first value stored under `hash` for which Matches(value) holds, or kEmpty.
  template <class Matches>
  uint32_t Find(uint64_t hash, Matches&& matches) const {
    if (slots_.empty()) return kEmpty;
    const size_t mask = slots_.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      const uint32_t value = slots_[slot];
      if (value == kEmpty) return kEmpty;
      if (matches(value)) return value;
    }
  }

  // Adds a value; the caller has made sure that no entry matches the same key.
  // HashOf(value) -> uint64_t, needed when the table grows.
  template <class HashOf>
  void Insert(uint32_t value, uint64_t hash, HashOf&& hash_of) {
    if ((count_ + 1) * 2 > slots_.size()) {
      const std::vector<uint32_t> old = std::move(slots_);
      slots_.assign(old.empty() ? 16 : old.size() * 2, kEmpty);
      for (uint32_t kept : old) {
        if (kept != kEmpty) Place(kept, hash_of(kept));
      }
    }
    Place(value, hash);
    ++count_;
  }

 private:
  void Place(uint32_t value, uint64_t hash) {
    const size_t mask = slots_.size() - 1;
    size_t slot = hash & mask;
    while (slots_[slot] != kEmpty) slot = (slot + 1) & mask;
    slots_[slot] = value;
  }

  std::vector<uint32_t> slots_;
  size_t count_ = 0;
};

// A text folded once, with its hash, ready for lookups.
struct FoldedKey {
  std::string folded;
  uint64_t hash = 0;
  // False when the text is not valid UTF-8 (it then matches nothing).
  bool Set(std::string_view text) {
    if (!FoldCase(text, folded)) return false;
    hash = HashFolded(folded);
    return true;
  }
};

}  // namespace olap
