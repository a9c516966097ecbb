// The indexes of names and aliases, filled by several threads for large
// outlines.
#include <algorithm>

#include "platform/olap/outline/builder.h"
#include "platform/olap/outline/parallel.h"
#include "platform/olap/outline/text_rules.h"

namespace olap {

uint64_t OutlineBuilder::NameHash(uint32_t member) const {
  return HashNoCase(outline_->Name(member));
}

void OutlineBuilder::IndexNames() {
  Outline& outline = *outline_;
  const auto count = static_cast<uint32_t>(outline.members_.size());
  outline.names_.Reserve(count - shared_.size());
  // The names are hashed by several threads first; only the index is filled
  // in outline order, which decides which of two equal names is reported.
  std::vector<uint64_t> hashes(count);
  ForEachRange(count, count < kItemsWorthAThread ? 1 : kThreads,
               [&](size_t, size_t begin, size_t end) {
                 for (size_t member = begin; member < end; ++member) {
                   hashes[member] = NameHash(static_cast<uint32_t>(member));
                 }
               });
  // In batches: the slots of a whole batch are fetched from memory at once.
  constexpr uint32_t kBatch = 16;
  for (uint32_t first = 0; first < count; first += kBatch) {
    const uint32_t end = std::min(count, first + kBatch);
    for (uint32_t member = first; member < end; ++member) {
      if (!outline.IsShared(member)) outline.names_.Prefetch(hashes[member]);
    }
    for (uint32_t member = first; member < end; ++member) {
      if (outline.IsShared(member)) continue;
      const uint32_t existing = outline.names_.FindOrInsert(
          hashes[member], member,
          [&](uint32_t kept) {
            FoldedKey key;
            key.Set(outline.Name(member));
            return EqualsFolded(outline.Name(kept), key.folded);
          },
          [&](uint32_t kept) { return NameHash(kept); });
      if (existing != TextIndex::kEmpty) {
        FailAt(member_offsets_[member],
               "the name " + Quoted(outline.Name(member)) + " is already used by " +
                   Describe(existing) +
                   ": names are unique in an outline, whatever their letter case");
      }
    }
  }
}

std::vector<uint32_t> OutlineBuilder::AliasRefs() const {
  const Outline& outline = *outline_;
  std::vector<uint32_t> refs;
  refs.reserve(outline.members_.size() + outline.extra_aliases_.size());
  // extra_aliases_ is grouped by member in outline order.
  size_t extra = 0;
  for (uint32_t member = 0; member < outline.members_.size(); ++member) {
    if (outline.members_[member].default_alias_length != 0) refs.push_back(member);
    for (; extra < outline.extra_aliases_.size() && outline.extra_aliases_[extra].member == member;
         ++extra) {
      refs.push_back(Outline::kExtraAliasBit | static_cast<uint32_t>(extra));
    }
  }
  return refs;
}

void OutlineBuilder::IndexAliases(const std::vector<uint32_t>& refs) {
  Outline& outline = *outline_;
  const bool by_table = outline.alias_tables_.size() > 1;
  outline.aliases_any_table_.Reserve(refs.size());
  if (by_table) outline.aliases_by_table_.Reserve(refs.size());
  const auto text_hash = [&](uint32_t ref) { return HashNoCase(outline.AliasText(ref)); };
  const auto same_text = [&](uint32_t ref, uint32_t kept) {
    FoldedKey key;
    key.Set(outline.AliasText(ref));
    return EqualsFolded(outline.AliasText(kept), key.folded);
  };
  // Refs come in outline order, so the first member with a text keeps it.
  constexpr size_t kBatch = 16;
  uint64_t hashes[kBatch];
  for (size_t first = 0; first < refs.size(); first += kBatch) {
    const size_t end = std::min(refs.size(), first + kBatch);
    for (size_t i = first; i < end; ++i) {
      hashes[i - first] = text_hash(refs[i]);
      outline.aliases_any_table_.Prefetch(hashes[i - first]);
    }
    for (size_t i = first; i < end; ++i) {
      const uint32_t ref = refs[i];
      outline.aliases_any_table_.FindOrInsert(
          hashes[i - first], ref, [&](uint32_t kept) { return same_text(ref, kept); }, text_hash);
      if (!by_table) continue;
      const uint32_t table = outline.AliasTable(ref);
      outline.aliases_by_table_.FindOrInsert(
          AliasInTableHash(hashes[i - first], table), ref,
          [&](uint32_t kept) { return outline.AliasTable(kept) == table && same_text(ref, kept); },
          [&](uint32_t kept) {
            return AliasInTableHash(text_hash(kept), outline.AliasTable(kept));
          });
    }
  }
}

}  // namespace olap
