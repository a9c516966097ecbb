// An open-addressing hash table of 32-bit values keyed by case-folded text,
// for finding members by name or alias in constant time. Each slot holds the
// value and 32 bits of its key's hash, so a probe rarely has to look at a
// member's text; a million entries take 12.8 MB. The caller knows each
// value's text and says whether a value matches.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/olap/outline/case_fold.h"

namespace olap {

class TextIndex {
 public:
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;

  // Room for `count` entries without growing; call before the first entry.
  void Reserve(size_t count) {
    if (count_ == 0) Allocate(CapacityFor(count));
  }

  // The first value stored under `hash` for which Matches(value) holds, or kEmpty.
  template <class Matches>
  uint32_t Find(uint64_t hash, Matches&& matches) const {
    if (slots_.empty()) return kEmpty;
    const uint32_t tag = Tag(hash);
    for (size_t slot = Home(hash);; slot = Next(slot)) {
      const Slot& probed = slots_[slot];
      if (probed.value == kEmpty) return kEmpty;
      if (probed.tag == tag && matches(probed.value)) return probed.value;
    }
  }

  // Find, and when nothing matches, adds `value` and returns kEmpty.
  // HashOf(value) -> uint64_t gives the hash of a value already stored, for
  // when the table grows.
  template <class Matches, class HashOf>
  uint32_t FindOrInsert(uint64_t hash, uint32_t value, Matches&& matches, HashOf&& hash_of) {
    if (CapacityFor(count_ + 1) > slots_.size()) Grow(hash_of);
    const uint32_t tag = Tag(hash);
    for (size_t slot = Home(hash);; slot = Next(slot)) {
      Slot& probed = slots_[slot];
      if (probed.value == kEmpty) {
        probed = {value, tag};
        ++count_;
        return kEmpty;
      }
      if (probed.tag == tag && matches(probed.value)) return probed.value;
    }
  }

  // Brings the slot where a lookup of `hash` starts into the cache, so that
  // lookups of a batch of keys wait for memory together instead of in turn.
  void Prefetch(uint64_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[Home(hash)]);
  }

 private:
  struct Slot {
    uint32_t value;
    uint32_t tag;
  };

  // At most 5 entries in 8 slots: short probes, little memory.
  static size_t CapacityFor(size_t count) {
    return std::max<size_t>(16, count + count * 3 / 5 + 1);
  }
  static uint32_t Tag(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }
  // Maps the low 32 bits onto the table without a division.
  size_t Home(uint64_t hash) const {
    return static_cast<size_t>((uint64_t{static_cast<uint32_t>(hash)} * slots_.size()) >> 32);
  }
  size_t Next(size_t slot) const { return slot + 1 == slots_.size() ? 0 : slot + 1; }

  void Allocate(size_t capacity) { slots_.assign(capacity, Slot{kEmpty, 0}); }

  template <class HashOf>
  void Grow(HashOf&& hash_of) {
    const std::vector<Slot> old = std::move(slots_);
    Allocate(CapacityFor(count_ * 2 + 1));
    for (const Slot& kept : old) {
      if (kept.value == kEmpty) continue;
      const uint64_t hash = hash_of(kept.value);
      size_t slot = Home(hash);
      while (slots_[slot].value != kEmpty) slot = Next(slot);
      slots_[slot] = {kept.value, Tag(hash)};
    }
  }

  std::vector<Slot> slots_;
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

// The calling thread's key for one lookup at a time. Its folded text keeps
// its capacity from one lookup to the next, so lookups do not allocate.
inline FoldedKey& LookupKey() {
  thread_local FoldedKey key;
  return key;
}

}  // namespace olap
