// The indexes of names and aliases, filled by several threads for large
// outlines: each thread fills whole partitions of an index (text_index.h),
// in outline order, so that the first member of a text is the one kept, and
// the first repeated name in the file the one reported.
#include <algorithm>

#include "platform/olap/outline/builder.h"
#include "platform/olap/outline/parallel.h"
#include "platform/olap/outline/text_rules.h"

namespace olap {
namespace {

// Partitions of an index for a large outline: many more than threads, so
// that each thread gets its share however the texts spread.
size_t PartitionsFor(size_t entries) {
  return entries < kItemsWorthAThread ? 1 : 256;
}

// Fills `index` with the items [0, count) that it takes (takes(item)), in
// item order: insert(item, hash, partition) adds one. The items are first
// put in groups by partition by a counting sort that keeps their order, so
// that each thread then reads its partitions' items one after the other
// instead of picking them from all the others. hash_of_item spreads a hash
// worked out while the item's text was read: it costs less than keeping it
// beside the item in the groups.
template <class HashOfItem, class Takes, class Insert>
void FillInPartitions(const TextIndex& index, size_t count, HashOfItem&& hash_of_item,
                      Takes&& takes, Insert&& insert) {
  const size_t partitions = index.Partitions();
  const size_t threads = count < kItemsWorthAThread ? 1 : WorkingThreads();
  // Each thread counts and places a range of the items, after the ranges
  // before it in every group.
  std::vector<std::vector<size_t>> counts(threads, std::vector<size_t>(partitions, 0));
  ForEachRange(count, threads, [&](size_t range, size_t begin, size_t end) {
    for (size_t item = begin; item < end; ++item) {
      if (takes(item)) ++counts[range][index.PartitionOf(hash_of_item(item))];
    }
  });
  std::vector<size_t> starts(partitions + 1);
  size_t at = 0;
  for (size_t partition = 0; partition < partitions; ++partition) {
    starts[partition] = at;
    for (std::vector<size_t>& range : counts) {
      const size_t in_range = range[partition];
      range[partition] = at;
      at += in_range;
    }
  }
  starts[partitions] = at;
  LargeVector<uint32_t> items(at);
  ForEachRange(count, threads, [&](size_t range, size_t begin, size_t end) {
    std::vector<size_t>& next = counts[range];
    for (size_t item = begin; item < end; ++item) {
      if (takes(item)) {
        items[next[index.PartitionOf(hash_of_item(item))]++] = static_cast<uint32_t>(item);
      }
    }
  });
  ForEachItem(partitions, partitions == 1 ? 1 : WorkingThreads(), [&](size_t partition, size_t) {
    // In batches: the slots of a whole batch are fetched from memory at once.
    constexpr size_t kBatch = 16;
    const size_t end = starts[partition + 1];
    for (size_t first = starts[partition]; first < end; first += kBatch) {
      const size_t last = std::min(end, first + kBatch);
      uint64_t hashes[kBatch];
      for (size_t i = first; i < last; ++i) {
        hashes[i - first] = hash_of_item(items[i]);
        index.Prefetch(hashes[i - first]);
      }
      for (size_t i = first; i < last; ++i) insert(items[i], hashes[i - first], partition);
    }
  });
}

}  // namespace

uint64_t OutlineBuilder::NameHash(uint32_t member) const {
  return IndexHash(member_hashes_[member].name);
}

uint32_t OutlineBuilder::AliasHash(uint32_t alias_ref) const {
  return (alias_ref & Outline::kExtraAliasBit)
             ? extra_alias_hashes_[alias_ref & ~Outline::kExtraAliasBit]
             : member_hashes_[alias_ref].default_alias;
}

void OutlineBuilder::IndexNames() {
  Outline& outline = *outline_;
  const auto count = static_cast<uint32_t>(outline.members_.size());
  const size_t partitions = PartitionsFor(count);
  outline.names_.Reserve(count - shared_.size(), partitions);
  std::vector<FirstFailure> failures(partitions);
  FillInPartitions(
      outline.names_, count, [&](size_t member) { return NameHash(static_cast<uint32_t>(member)); },
      [&](size_t member) { return !outline.IsShared(static_cast<uint32_t>(member)); },
      [&](uint32_t member, uint64_t hash, size_t partition) {
        const uint32_t existing = outline.names_.FindOrInsert(
            hash, member,
            [&](uint32_t kept) {
              FoldedKey key;
              key.Set(outline.Name(member));
              return unicode::EqualsFolded(outline.Name(kept), key.folded);
            },
            [&](uint32_t kept) { return NameHash(kept); });
        if (existing != TextIndex::kEmpty) {
          failures[partition].Keep(
              member_offsets_[member],
              "the name " + Quoted(outline.Name(member)) + " is already used by " +
                  Describe(existing) +
                  ": names are unique in an outline, whatever their letter case");
        }
      });
  for (FirstFailure& failure : failures) {
    if (!failure.message.empty()) FailAt(failure.offset, std::move(failure.message));
  }
  Release(member_hashes_);
}

FilledInPlaceVector<uint32_t> OutlineBuilder::AliasRefs() const {
  const Outline& outline = *outline_;
  const LargeVector<Outline::ExtraAlias>& extras = outline.extra_aliases_;
  const size_t members = outline.members_.size();
  // extra_aliases_ is grouped by member in outline order.
  const auto first_extra_of = [&](size_t member) {
    return static_cast<size_t>(std::partition_point(extras.begin(), extras.end(),
                                                    [&](const Outline::ExtraAlias& alias) {
                                                      return alias.member < member;
                                                    }) -
                               extras.begin());
  };
  // Each thread counts the references of a range of members, then writes
  // them after those of the ranges before.
  const size_t threads = members < kItemsWorthAThread ? 1 : WorkingThreads();
  std::vector<size_t> range_starts(threads + 1, 0);
  ForEachRange(members, threads, [&](size_t range, size_t begin, size_t end) {
    size_t count = first_extra_of(end) - first_extra_of(begin);
    for (size_t member = begin; member < end; ++member) {
      count += outline.members_[member].default_alias_length != 0 ? 1 : 0;
    }
    range_starts[range + 1] = count;
  });
  for (size_t range = 0; range < threads; ++range) {
    range_starts[range + 1] += range_starts[range];
  }
  FilledInPlaceVector<uint32_t> refs(range_starts[threads]);
  ForEachRange(members, threads, [&](size_t range, size_t begin, size_t end) {
    size_t at = range_starts[range];
    size_t extra = first_extra_of(begin);
    for (auto member = static_cast<uint32_t>(begin); member < end; ++member) {
      if (outline.members_[member].default_alias_length != 0) refs[at++] = member;
      for (; extra < extras.size() && extras[extra].member == member; ++extra) {
        refs[at++] = Outline::kExtraAliasBit | static_cast<uint32_t>(extra);
      }
    }
  });
  return refs;
}

void OutlineBuilder::IndexAliases(const FilledInPlaceVector<uint32_t>& refs) {
  Outline& outline = *outline_;
  const bool by_table = outline.alias_tables_.size() > 1;
  const size_t partitions = PartitionsFor(refs.size());
  outline.aliases_any_table_.Reserve(refs.size(), partitions);
  if (by_table) outline.aliases_by_table_.Reserve(refs.size(), partitions);
  const auto text_hash = [&](uint32_t ref) { return IndexHash(AliasHash(ref)); };
  const auto same_text = [&](uint32_t ref, uint32_t kept) {
    FoldedKey key;
    key.Set(outline.AliasText(ref));
    return unicode::EqualsFolded(outline.AliasText(kept), key.folded);
  };
  // Refs come in outline order, so the first member with a text keeps it.
  const auto every = [](size_t) { return true; };
  FillInPartitions(
      outline.aliases_any_table_, refs.size(), [&](size_t i) { return text_hash(refs[i]); }, every,
      [&](uint32_t i, uint64_t hash, size_t) {
        const uint32_t ref = refs[i];
        outline.aliases_any_table_.FindOrInsert(
            hash, ref, [&](uint32_t kept) { return same_text(ref, kept); }, text_hash);
      });
  if (!by_table) {
    Release(extra_alias_hashes_);
    return;
  }
  FillInPartitions(
      outline.aliases_by_table_, refs.size(),
      [&](size_t i) { return AliasInTableHash(text_hash(refs[i]), outline.AliasTable(refs[i])); },
      every,
      [&](uint32_t i, uint64_t hash, size_t) {
        const uint32_t ref = refs[i];
        const uint32_t table = outline.AliasTable(ref);
        outline.aliases_by_table_.FindOrInsert(
            hash, ref,
            [&](uint32_t kept) {
              return outline.AliasTable(kept) == table && same_text(ref, kept);
            },
            [&](uint32_t kept) {
              return AliasInTableHash(text_hash(kept), outline.AliasTable(kept));
            });
      });
  Release(extra_alias_hashes_);
}

}  // namespace olap
