#include "platform/olap/outline/model.h"

#include <algorithm>

namespace olap {

uint32_t Outline::NextShared(uint32_t member) const {
  const Extras* extras = ExtrasOf(member);
  if (extras == nullptr) return kNoMember;
  return IsShared(member) ? extras->next_shared : extras->shared_link;
}

size_t Outline::DimensionIndex(uint32_t member) const {
  const size_t last = last_dimension_.load(std::memory_order_relaxed);
  if (last < dimensions_.size() && dimensions_[last].member <= member &&
      (last + 1 == dimensions_.size() || member < dimensions_[last + 1].member)) {
    return last;
  }
  const size_t found = SearchDimension(member);
  last_dimension_.store(static_cast<uint32_t>(found), std::memory_order_relaxed);
  return found;
}

size_t Outline::SearchDimension(uint32_t member) const {
  const auto after = std::upper_bound(
      dimensions_.begin(), dimensions_.end(), member,
      [](uint32_t index, const Dimension& dimension) { return index < dimension.member; });
  return static_cast<size_t>(after - dimensions_.begin()) - 1;
}

uint32_t Outline::FindTable(std::string_view table) const {
  // Nearly every caller names the "Default" table, spelt so.
  if (table.empty() || table == kDefaultAliasTable) return 0;
  FoldedKey& key = LookupKey();
  if (!key.Set(table)) return kNoMember;
  const uint32_t found = tables_.Find(
      key.hash, [&](uint32_t index) { return EqualsFolded(alias_tables_[index], key.folded); });
  return found == TextIndex::kEmpty ? kNoMember : found;
}

std::string_view Outline::Alias(uint32_t member, std::string_view table) const {
  const uint32_t base = Base(member);
  const uint32_t table_index = FindTable(table);
  if (table_index == 0) return DefaultAlias(base);
  const Extras* extras = ExtrasOf(base);
  if (table_index == kNoMember || extras == nullptr) return kEmptyText;
  for (uint32_t i = 0; i < extras->alias_count; ++i) {
    const ExtraAlias& alias = extra_aliases_[extras->alias_begin + i];
    if (alias.table == table_index) return texts_.View(alias.text);
  }
  return kEmptyText;
}

std::string_view Outline::Formula(uint32_t member) const {
  const Extras* extras = ExtrasOf(Base(member));
  return extras == nullptr ? kEmptyText : texts_.View(extras->formula);
}

std::string_view Outline::Comment(uint32_t member) const {
  const Extras* extras = ExtrasOf(Base(member));
  return extras == nullptr ? kEmptyText : texts_.View(extras->comment);
}

std::vector<std::string_view> Outline::Udas(uint32_t member) const {
  std::vector<std::string_view> udas;
  if (const Extras* extras = ExtrasOf(member)) {
    udas.reserve(extras->uda_count);
    for (uint32_t i = 0; i < extras->uda_count; ++i) {
      udas.push_back(texts_.View(udas_[extras->uda_begin + i]));
    }
  }
  return udas;
}

std::span<const uint32_t> Outline::Attributes(uint32_t member) const {
  if (attribute_starts_.empty()) return {};
  const uint32_t begin = attribute_starts_[member];
  return std::span<const uint32_t>(attributes_)
      .subspan(begin, attribute_starts_[member + 1] - begin);
}

uint32_t Outline::FindByName(std::string_view name) const {
  FoldedKey& key = LookupKey();
  if (!key.Set(name)) return kNoMember;
  // Names of members that are not shared are unique, so a match is the answer.
  const uint32_t next = last_found_by_name_.load(std::memory_order_relaxed) + 1;
  if (next < members_.size() && !IsShared(next) && EqualsFolded(Name(next), key.folded)) {
    last_found_by_name_.store(next, std::memory_order_relaxed);
    return next;
  }
  const uint32_t found = FindInNameIndex(key);
  if (found != kNoMember) last_found_by_name_.store(found, std::memory_order_relaxed);
  return found;
}

uint32_t Outline::FindInNameIndex(const FoldedKey& key) const {
  const uint32_t found =
      names_.Find(key.hash, [&](uint32_t index) { return EqualsFolded(Name(index), key.folded); });
  return found == TextIndex::kEmpty ? kNoMember : found;
}

std::string_view Outline::AliasText(uint32_t alias_ref) const {
  if (alias_ref & kExtraAliasBit)
    return texts_.View(extra_aliases_[alias_ref & ~kExtraAliasBit].text);
  return DefaultAlias(alias_ref);
}

uint32_t Outline::AliasTable(uint32_t alias_ref) const {
  return (alias_ref & kExtraAliasBit) ? extra_aliases_[alias_ref & ~kExtraAliasBit].table : 0;
}

uint32_t Outline::AliasMember(uint32_t alias_ref) const {
  return (alias_ref & kExtraAliasBit) ? extra_aliases_[alias_ref & ~kExtraAliasBit].member
                                      : alias_ref;
}

uint32_t Outline::FindByAlias(std::string_view alias, std::string_view table) const {
  // The table first: finding it takes the lookup key too.
  const uint32_t table_index = FindTable(table);
  if (table_index == kNoMember) return kNoMember;
  FoldedKey& key = LookupKey();
  if (!key.Set(alias)) return kNoMember;
  uint32_t found = TextIndex::kEmpty;
  if (table.empty() || alias_tables_.size() == 1) {
    if (table_index != 0) return kNoMember;
    found = aliases_any_table_.Find(
        key.hash, [&](uint32_t ref) { return EqualsFolded(AliasText(ref), key.folded); });
  } else {
    found = aliases_by_table_.Find(AliasInTableHash(key.hash, table_index), [&](uint32_t ref) {
      return AliasTable(ref) == table_index && EqualsFolded(AliasText(ref), key.folded);
    });
  }
  return found == TextIndex::kEmpty ? kNoMember : AliasMember(found);
}

}  // namespace olap
