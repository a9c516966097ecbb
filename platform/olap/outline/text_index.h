// An open-addressing hash table of 32-bit values keyed by case-folded text,
// for finding members by name or alias in constant time. Each slot holds the
// value and 32 bits of its key's hash, so a probe rarely has to look at a
// member's text; a million entries take 10.7 MB. The caller knows each
// value's text and says whether a value matches.
//
// The table is split into partitions by a few bits of the hash, each a table
// of its own: equal keys share a partition, so a large index is filled by
// several threads at once, each filling its partitions in the order of the
// values, and the first value of a key is the same as when one thread fills
// it all.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/olap/outline/parallel.h"
#include "platform/unicode/case_fold.h"

namespace olap {

class TextIndex {
 public:
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;

  // Room for `count` entries without growing, in `partitions` partitions (a
  // power of two); call before the first entry.
  void Reserve(size_t count, size_t partitions = 1) {
    if (!parts_.empty()) return;
    parts_.resize(partitions);
    partition_mask_ = partitions - 1;
    // Keys spread evenly, give or take a few standard deviations.
    const double each = static_cast<double>(count) / static_cast<double>(partitions);
    const auto room = static_cast<size_t>(each + 4 * std::sqrt(each) + 16);
    // Filling the slots of a large index is worth several threads.
    ForEachRange(partitions, partitions < kPartitionsWorthAThread ? 1 : WorkingThreads(),
                 [&](size_t, size_t begin, size_t end) {
                   for (size_t part = begin; part < end; ++part) {
                     parts_[part].Allocate(CapacityFor(room));
                   }
                 });
  }
  size_t Partitions() const { return parts_.size(); }
  size_t PartitionOf(uint64_t hash) const { return Tag(hash) & partition_mask_; }

  // The first value stored under `hash` for which Matches(value) holds, or kEmpty.
  template <class Matches>
  uint32_t Find(uint64_t hash, Matches&& matches) const {
    if (parts_.empty()) return kEmpty;
    const Partition& part = parts_[PartitionOf(hash)];
    const uint32_t tag = Tag(hash);
    for (size_t slot = part.Home(hash);; slot = part.Next(slot)) {
      const Slot& probed = part.slots[slot];
      if (probed.value == kEmpty) return kEmpty;
      if (probed.tag == tag && matches(probed.value)) return probed.value;
    }
  }

  // Find, and when nothing matches, adds `value` and returns kEmpty.
  // HashOf(value) -> uint64_t gives the hash of a value already stored, for
  // when the table grows. Threads may insert at once into different
  // partitions.
  template <class Matches, class HashOf>
  uint32_t FindOrInsert(uint64_t hash, uint32_t value, Matches&& matches, HashOf&& hash_of) {
    if (parts_.empty()) Reserve(0);
    Partition& part = parts_[PartitionOf(hash)];
    if (CapacityFor(part.count + 1) > part.slots.size()) part.Grow(hash_of);
    const uint32_t tag = Tag(hash);
    for (size_t slot = part.Home(hash);; slot = part.Next(slot)) {
      Slot& probed = part.slots[slot];
      if (probed.value == kEmpty) {
        probed = {value, tag};
        ++part.count;
        return kEmpty;
      }
      if (probed.tag == tag && matches(probed.value)) return probed.value;
    }
  }

  // Brings the slot where a lookup of `hash` starts into the cache, so that
  // lookups of a batch of keys wait for memory together instead of in turn.
  void Prefetch(uint64_t hash) const {
    if (parts_.empty()) return;
    const Partition& part = parts_[PartitionOf(hash)];
    __builtin_prefetch(&part.slots[part.Home(hash)]);
  }

 private:
  static constexpr size_t kPartitionsWorthAThread = 64;

  struct Slot {
    uint32_t value;
    uint32_t tag;
  };

  // At most 3 entries in 4 slots: short probes, little memory.
  static size_t CapacityFor(size_t count) { return std::max<size_t>(16, count + count / 3 + 1); }
  static uint32_t Tag(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }

  struct Partition {
    std::vector<Slot> slots;
    size_t count = 0;

    // Maps the low 32 bits onto the partition without a division.
    size_t Home(uint64_t hash) const {
      return static_cast<size_t>((uint64_t{static_cast<uint32_t>(hash)} * slots.size()) >> 32);
    }
    size_t Next(size_t slot) const { return slot + 1 == slots.size() ? 0 : slot + 1; }
    void Allocate(size_t capacity) { slots.assign(capacity, Slot{kEmpty, 0}); }

    template <class HashOf>
    void Grow(HashOf&& hash_of) {
      const std::vector<Slot> old = std::move(slots);
      Allocate(CapacityFor(count * 2 + 1));
      for (const Slot& kept : old) {
        if (kept.value == kEmpty) continue;
        const uint64_t hash = hash_of(kept.value);
        size_t slot = Home(hash);
        while (slots[slot].value != kEmpty) slot = Next(slot);
        slots[slot] = {kept.value, Tag(hash)};
      }
    }
  };

  std::vector<Partition> parts_;
  size_t partition_mask_ = 0;
};

// The indexes of names and aliases are filled from 32 bits of each text's
// hash: the builder works them out once, as it reads the text, and keeps
// them in half the room of the whole hash. IndexHash spreads them into the
// hash an index takes, its tag the 32 bits themselves.
inline uint32_t ShortHash(uint64_t hash) {
  return static_cast<uint32_t>(hash >> 32) ^ static_cast<uint32_t>(hash);
}
inline uint32_t ShortHashNoCase(std::string_view text) {
  return ShortHash(unicode::HashNoCase(text));
}
inline uint64_t IndexHash(uint32_t short_hash) {
  return (uint64_t{short_hash} << 32) | static_cast<uint32_t>(short_hash * 0x9E3779B1u);
}

// A text folded once, with its hash, ready for lookups.
struct FoldedKey {
  std::string folded;
  uint64_t hash = 0;
  void Set(std::string_view text) {
    unicode::FoldCase(text, folded);
    hash = IndexHash(ShortHash(unicode::HashFolded(folded)));
  }
};

// The calling thread's key for one lookup at a time. Its folded text keeps
// its capacity from one lookup to the next, so lookups do not allocate.
inline FoldedKey& LookupKey() {
  thread_local FoldedKey key;
  return key;
}

}  // namespace olap
