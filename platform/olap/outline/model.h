// An opened outline, held compactly: members in one flat vector of small
// fixed-size records in outline order (so a member's first child, if any, is
// the next record), texts in one arena, the rarely used data (formulas,
// comments, UDAs, associations, aliases of other tables) in side tables, and
// hash tables of indices for finding members by name and alias.
//
// Members are referred to by index; kNoMember stands for none.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/olap/olap_api.h"
#include "platform/olap/outline/text_arena.h"
#include "platform/olap/outline/text_index.h"

namespace olap {

inline constexpr uint32_t kNoMember = 0xFFFFFFFFu;
// Member handles keep 24 bits for the member (api/outline_table.h).
inline constexpr uint32_t kMaxMembers = 0x00FFFFFFu;
// Generations are 16-bit in the member information.
inline constexpr uint32_t kMaxGeneration = 32767;
// UDA and association counts are 16-bit in the API.
inline constexpr uint32_t kMaxListedItems = 32767;
inline constexpr int16_t kAttributeCategory = 6;
inline constexpr std::string_view kDefaultAliasTable = "Default";

struct MemberCodes {
  int16_t consolidation = 0;
  int16_t two_pass = 0;
  int16_t expense = 0;
  int16_t time_balance = 0;
  int16_t time_balance_skip = 0;
  int16_t storage = 0;
};

struct DimensionCodes {
  int16_t storage = 1;  // sparse
  int16_t category = 0;
};

class Outline {
 public:
  uint32_t MemberCount() const { return static_cast<uint32_t>(members_.size()); }

  // Navigation in outline order; each gives kNoMember when there is none.
  uint32_t FirstMember() const { return members_.empty() ? kNoMember : 0; }
  uint32_t FirstChild(uint32_t member) const {
    const uint32_t next = member + 1;
    return next < members_.size() && members_[next].parent == member ? next : kNoMember;
  }
  uint32_t NextSibling(uint32_t member) const { return members_[member].next_sibling; }
  uint32_t Parent(uint32_t member) const { return members_[member].parent; }
  // Of a base member its first shared occurrence, of an occurrence the next.
  uint32_t NextShared(uint32_t member) const;

  bool IsShared(uint32_t member) const {
    return members_[member].codes.storage == OLAP_STORAGE_SHARED;
  }
  // The member itself, or for a shared occurrence its base.
  uint32_t Base(uint32_t member) const {
    return IsShared(member) ? ExtrasOf(member)->shared_link : member;
  }
  struct Dimension {
    uint32_t member = 0;
    DimensionCodes codes;
  };
  // The dimension in which the member stands.
  const Dimension& DimensionEntryOf(uint32_t member) const {
    return dimensions_[DimensionIndex(member)];
  }
  uint32_t DimensionOf(uint32_t member) const { return DimensionEntryOf(member).member; }
  const DimensionCodes& DimensionCodesOf(uint32_t member) const {
    return DimensionEntryOf(member).codes;
  }

  std::string_view Name(uint32_t member) const {
    const MemberRecord& record = members_[member];
    return texts_.View({record.name_offset, record.name_length});
  }
  uint16_t Generation(uint32_t member) const { return members_[member].generation; }
  uint16_t Level(uint32_t member) const { return members_[member].level; }
  // A shared occurrence's own codes: consolidation and storage; the rest
  // belong to its base.
  const MemberCodes& Codes(uint32_t member) const { return members_[member].codes; }

  // Aliases, formula and comment of a shared occurrence are its base's.
  // An empty table name means the "Default" table.
  std::string_view Alias(uint32_t member, std::string_view table) const;
  std::string_view Formula(uint32_t member) const;
  std::string_view Comment(uint32_t member) const;
  // In file order; a shared occurrence has none.
  std::vector<std::string_view> Udas(uint32_t member) const;
  std::span<const uint32_t> Attributes(uint32_t member) const;

  // The non-shared member of that name, letter case ignored.
  uint32_t FindByName(std::string_view name) const;
  // The first non-shared member in outline order with that alias, letter case
  // ignored, in the given table or, with an empty table name, in any table.
  uint32_t FindByAlias(std::string_view alias, std::string_view table) const;

 private:
  friend class OutlineBuilder;

  // 40 bytes: a million members take 40 MB. What few members have (shared
  // links among them) is in Extras.
  struct MemberRecord {
    uint32_t name_offset = 0;
    uint16_t name_length = 0;
    uint16_t default_alias_length = 0;  // 0: no alias in "Default"
    uint32_t default_alias_offset = 0;
    uint16_t generation = 0;
    uint16_t level = 0;
    uint32_t parent = kNoMember;
    uint32_t next_sibling = kNoMember;
    uint32_t extras = kNoMember;  // index into extras_
    MemberCodes codes;
  };
  static_assert(sizeof(MemberRecord) == 40);
  struct Extras {
    TextRef formula;
    TextRef comment;
    uint32_t uda_begin = 0;
    uint32_t uda_count = 0;
    uint32_t alias_begin = 0;
    uint32_t alias_count = 0;
    // Occurrence: its base. Base: its first occurrence. Otherwise kNoMember.
    uint32_t shared_link = kNoMember;
    // Occurrence: the next occurrence of the same base, or kNoMember.
    uint32_t next_shared = kNoMember;
  };
  // An alias in a table other than "Default".
  struct ExtraAlias {
    uint32_t member = 0;
    uint32_t table = 0;
    TextRef text;
  };
  // Alias references in the alias indexes: a member index stands for that
  // member's "Default" alias; with kExtraAliasBit set, an index into
  // extra_aliases_.
  static constexpr uint32_t kExtraAliasBit = 0x80000000u;

  const Extras* ExtrasOf(uint32_t member) const {
    const uint32_t index = members_[member].extras;
    return index == kNoMember ? nullptr : &extras_[index];
  }
  // Dimensions hold contiguous ranges of members, in outline order.
  size_t DimensionIndex(uint32_t member) const;
  // DimensionIndex and FindByName without the hints that they keep, for
  // threads sharing the lookups of one step, which would contend for them.
  size_t SearchDimension(uint32_t member) const;
  uint32_t FindInNameIndex(const FoldedKey& key) const;
  uint32_t FindTable(std::string_view table) const;
  std::string_view DefaultAlias(uint32_t member) const {
    const MemberRecord& record = members_[member];
    return texts_.View({record.default_alias_offset, record.default_alias_length});
  }
  std::string_view AliasText(uint32_t alias_ref) const;
  uint32_t AliasTable(uint32_t alias_ref) const;
  uint32_t AliasMember(uint32_t alias_ref) const;

  // The member found by name last. Lookups come mostly in the outline order
  // of a similar outline, so the member after it is tried first: its record
  // and name are near in memory, where a probe of the index is a cache miss.
  mutable std::atomic<uint32_t> last_found_by_name_{kNoMember};
  // The dimension asked for last: members are mostly asked for in outline
  // order, so it usually holds the next member asked for too.
  mutable std::atomic<uint32_t> last_dimension_{0};

  std::vector<MemberRecord> members_;
  std::vector<Dimension> dimensions_;
  std::vector<Extras> extras_;
  std::vector<TextRef> udas_;
  // Associations grouped by member, in file order: member m's are
  // attributes_[attribute_starts_[m]] up to attribute_starts_[m + 1]. Empty
  // when no member has any; a few members' Extras would cost more than this.
  std::vector<uint32_t> attributes_;
  std::vector<uint32_t> attribute_starts_;
  std::vector<ExtraAlias> extra_aliases_;
  std::vector<std::string> alias_tables_;  // [0] is "Default"
  TextArena texts_;
  TextIndex names_;
  TextIndex tables_;
  TextIndex aliases_any_table_;
  // Only when the outline has more than one alias table; otherwise
  // aliases_any_table_ answers for "Default" too.
  TextIndex aliases_by_table_;
};

// Mixes a table into an alias key's hash for aliases_by_table_.
inline uint64_t AliasInTableHash(uint64_t text_hash, uint32_t table) {
  return text_hash ^ (uint64_t{table} + 1) * 0x9E3779B97F4A7C15ull;
}

}  // namespace olap
