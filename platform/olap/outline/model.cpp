#include "platform/olap/outline/model.h"

#include <algorithm>
#include <utility>

namespace olap {

uint32_t Outline::NextShared(uint32_t member) const {
  const Extras* extras = ExtrasOf(member);
  if (extras == nullptr) return kNoMember;
  return IsShared(member) ? extras->next_shared : extras->shared_link;
}

namespace {

// What a thread looked up last in an outline. Members are mostly asked for in
// outline order, and looked up by name in the outline order of a similar
// outline, so the last answers are the likely next ones. Each thread keeps
// its own, for the two outlines it read last (a comparison reads two at
// once): threads sharing one outline would contend for common ones.
struct LookupHints {
  const Outline* outline = nullptr;
  // The two dimensions asked for last, the latest first: the next member
  // asked for is mostly in one of them (a member's own, or that of the
  // attribute members it is associated with).
  size_t dimensions[2] = {0, 0};
  // The member found by name last: the member after it is tried first, its
  // record and name being near in memory where a probe of the index is a
  // cache miss.
  uint32_t found_by_name = kNoMember;
};

LookupHints& HintsFor(const Outline* outline) {
  thread_local LookupHints hints[2];
  if (hints[0].outline == outline) return hints[0];
  if (hints[1].outline != outline) hints[1] = {outline, {0, 0}, kNoMember};
  std::swap(hints[0], hints[1]);
  return hints[0];
}

}  // namespace

size_t Outline::DimensionIndex(uint32_t member) const {
  LookupHints& hints = HintsFor(this);
  const auto holds = [&](size_t dimension) {
    return dimension < dimensions_.size() && dimensions_[dimension].member <= member &&
           (dimension + 1 == dimensions_.size() || member < dimensions_[dimension + 1].member);
  };
  if (holds(hints.dimensions[0])) return hints.dimensions[0];
  if (!holds(hints.dimensions[1])) hints.dimensions[1] = SearchDimension(member);
  std::swap(hints.dimensions[0], hints.dimensions[1]);
  return hints.dimensions[0];
}

size_t Outline::SearchDimension(uint32_t member) const {
  const auto after = std::upper_bound(
      dimensions_.begin(), dimensions_.end(), member,
      [](uint32_t index, const Dimension& dimension) { return index < dimension.member; });
  return static_cast<size_t>(after - dimensions_.begin()) - 1;
}

uint32_t Outline::FindTable(std::string_view table) const {
  // Nearly every caller names the "Default" table, spelt so; the client API
  // hands it over as kDefaultAliasTable itself.
  if (table.empty() || table.data() == kDefaultAliasTable.data() || table == kDefaultAliasTable) {
    return 0;
  }
  FoldedKey& key = LookupKey();
  key.Set(table);
  const uint32_t found = tables_.Find(key.hash, [&](uint32_t index) {
    return unicode::EqualsFolded(alias_tables_[index], key.folded);
  });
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

std::span<const TextRef> Outline::Udas(uint32_t member) const {
  const Extras* extras = ExtrasOf(member);
  if (extras == nullptr) return {};
  return std::span<const TextRef>(udas_).subspan(extras->uda_begin, extras->uda_count);
}

std::span<const uint32_t> Outline::Attributes(uint32_t member) const {
  if (attribute_starts_.empty()) return {};
  const uint32_t begin = attribute_starts_[member];
  return std::span<const uint32_t>(attributes_)
      .subspan(begin, attribute_starts_[member + 1] - begin);
}

uint32_t Outline::FindByName(std::string_view name) const {
  FoldedKey& key = LookupKey();
  key.Set(name);
  // Names of members that are not shared are unique, so a match is the answer.
  LookupHints& hints = HintsFor(this);
  const uint32_t next = hints.found_by_name + 1;
  if (next < members_.size() && !IsShared(next) && unicode::EqualsFolded(Name(next), key.folded)) {
    hints.found_by_name = next;
    return next;
  }
  const uint32_t found = FindInNameIndex(key);
  if (found != kNoMember) hints.found_by_name = found;
  return found;
}

uint32_t Outline::FindInNameIndex(const FoldedKey& key) const {
  const uint32_t found = names_.Find(
      key.hash, [&](uint32_t index) { return unicode::EqualsFolded(Name(index), key.folded); });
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
  key.Set(alias);
  uint32_t found = TextIndex::kEmpty;
  if (table.empty() || alias_tables_.size() == 1) {
    if (table_index != 0) return kNoMember;
    found = aliases_any_table_.Find(
        key.hash, [&](uint32_t ref) { return unicode::EqualsFolded(AliasText(ref), key.folded); });
  } else {
    found = aliases_by_table_.Find(AliasInTableHash(key.hash, table_index), [&](uint32_t ref) {
      return AliasTable(ref) == table_index && unicode::EqualsFolded(AliasText(ref), key.folded);
    });
  }
  return found == TextIndex::kEmpty ? kNoMember : AliasMember(found);
}

}  // namespace olap
