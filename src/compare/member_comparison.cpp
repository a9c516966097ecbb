#include "src/compare/member_comparison.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/unicode/case_fold.h"
#include "src/common/text.h"
#include "src/compare/change_entries.h"
#include "src/compare/change_texts.h"
#include "src/compare/member_info.h"
#include "src/compare/parent_record.h"
#include "src/compare/property_comparison.h"
#include "src/compare/same_parent.h"
#include "src/compare/shared_occurrence_chains.h"
#include "src/compare/uda_attribute_comparison.h"

namespace compare {
namespace {

constexpr const char* kDefaultAliasTable = "Default";

// A formula buffer that stays all NUL between members: filling 16 KiB anew
// twice for each member of a large outline would cost more than the rest of
// the comparison. The API writes a text and its NUL and nothing past them, so
// clearing up to the first NUL after the member leaves it all NUL again.
class FormulaBuffer {
 public:
  char* data() { return bytes_.data(); }
  static constexpr uint32_t size() { return OLAP_FORMULA_SIZE; }
  std::string_view Text() const {
    return common::TrimAtNulView(std::string_view(bytes_.data(), bytes_.size()));
  }
  void Clear() {
    std::memset(bytes_.data(), 0,
                std::min(std::string_view(bytes_.data(), bytes_.size()).find('\0'), bytes_.size()));
  }

 private:
  std::array<char, OLAP_FORMULA_SIZE> bytes_{};
};

// One buffer per side and thread; cleared when the member's comparison ends,
// however it ends, since views of both formulas are compared until then.
class FormulaRead {
 public:
  enum Side { kOriginal, kModified };
  explicit FormulaRead(Side side) : buffer_(side == kOriginal ? Original() : Modified()) {}
  ~FormulaRead() { buffer_.Clear(); }
  FormulaRead(const FormulaRead&) = delete;
  FormulaRead& operator=(const FormulaRead&) = delete;
  FormulaBuffer& buffer() { return buffer_; }

 private:
  static FormulaBuffer& Original() {
    thread_local FormulaBuffer buffer;
    return buffer;
  }
  static FormulaBuffer& Modified() {
    thread_local FormulaBuffer buffer;
    return buffer;
  }
  FormulaBuffer& buffer_;
};

// A name or alias as the C string that the find calls take. The texts are
// read from fields of at most 320 bytes, so they fit.
class CText {
 public:
  explicit CText(std::string_view text) {
    const size_t length = std::min(text.size(), sizeof bytes_ - 1);
    std::memcpy(bytes_, text.data(), length);
    bytes_[length] = '\0';
  }
  const char* c_str() const { return bytes_; }

 private:
  char bytes_[OLAP_MEMBER_NAME_SIZE + 1];
};

// A read that depends on the reads before it: made only while the last status
// is zero.
template <typename Call>
void WhileStatusZero(PassScope& scope, Call call) {
  if (scope.LastStatus() == 0) scope.Store(call());
}

// The member's alias in the "Default" table, read while the status is zero.
std::string_view ReadAlias(PassScope& scope, OlapHandle outline, OlapHandle member,
                           AliasBuffer& alias) {
  WhileStatusZero(scope, [&] {
    return OlapOtlGetMemberAlias(outline, member, kDefaultAliasTable, alias.data());
  });
  return alias.Text();
}

// The member's formula, read while the status is zero.
std::string_view ReadFormula(PassScope& scope, OlapHandle outline, OlapHandle member,
                             FormulaBuffer& formula) {
  WhileStatusZero(scope, [&] {
    return OlapOtlGetMemberFormula(outline, member, formula.data(), FormulaBuffer::size());
  });
  return formula.Text();
}

// A read made whatever the status; a failed one gives no member.
template <typename Call>
OlapHandle ReadHandle(PassScope& scope, Call call) {
  OlapHandle handle = 0;
  return scope.Store(call(&handle)) == 0 ? handle : 0;
}

// The parent's information and alias, each read while the status is zero.
ParentNames ReadParentNames(PassScope& scope, OlapHandle outline, OlapHandle parent,
                            ParentRecord& record) {
  WhileStatusZero(scope, [&] { return OlapOtlGetMemberInfo(outline, parent, &record.info); });
  ReadAlias(scope, outline, parent, record.alias);
  return record.Names();
}

// The same, but a parent read whole with the status zero throughout is not
// read again for the next member: that read would give the same record and
// leave the status zero. A parent read that fails is made again.
ParentNames ReusedParentNames(PassScope& scope, OlapHandle outline, OlapHandle parent,
                              LastParent& last) {
  if (parent != 0 && parent == last.handle && scope.LastStatus() == 0) return last.record.Names();
  last.handle = 0;
  // What a failed read leaves unread reads as empty, as in a fresh record.
  last.record.Clear();
  const ParentNames names = ReadParentNames(scope, outline, parent, last.record);
  if (parent != 0 && scope.LastStatus() == 0) last.handle = parent;
  return names;
}

// What is read of the original member; its texts are views into its records.
struct OriginalMember {
  BlankMemberInfo info;
  AliasBuffer alias_buffer;
  std::string_view name;
  std::string_view alias;
  std::string_view formula;
  std::string_view comment;
  ParentNames parent;
  std::string shared_row_label;
  std::string_view row_label;
  bool is_dimension = false;
  bool has_parent = false;
  bool shared = false;
};

// Its information is read whatever the status; the rest only while every
// read before it succeeded.
void ReadOriginalMember(PassScope& scope, OlapHandle member, FormulaBuffer& formula,
                        OriginalMember& original) {
  const OlapHandle outline = scope.handles.original_outline;
  scope.Store(OlapOtlGetMemberInfo(outline, member, &original.info));
  original.name = NameOf(original.info);
  original.alias = ReadAlias(scope, outline, member, original.alias_buffer);
  original.formula = ReadFormula(scope, outline, member, formula);
  original.is_dimension = original.info.Generation == 1;
  original.has_parent = original.info.Generation > 1;
  original.shared = original.info.StorageOption == OLAP_STORAGE_SHARED;
  if (original.has_parent) {
    OlapHandle parent = 0;
    WhileStatusZero(scope, [&] { return OlapOtlGetParent(outline, member, &parent); });
    original.parent = ReusedParentNames(scope, outline, parent, scope.original_parent);
  }
  // Shared members appear under several parents: the label says which.
  if (original.shared) {
    original.shared_row_label.assign(original.parent.name).append(":").append(original.name);
    original.row_label = original.shared_row_label;
  } else {
    original.row_label = original.name;
  }
  original.comment = CommentOf(original.info);
}

// The same name, the name as an alias, the same alias, the alias as a name:
// the first hit ends the search.
OlapHandle FindCounterpart(PassScope& scope, const OriginalMember& original) {
  const OlapHandle outline = scope.handles.modified_outline;
  const CText name(original.name);
  OlapHandle found = 0;
  if (scope.LastStatus() == 0) {
    found = ReadHandle(
        scope, [&](OlapHandle* hit) { return OlapOtlFindMember(outline, name.c_str(), hit); });
  }
  if (found == 0) {
    found = ReadHandle(
        scope, [&](OlapHandle* hit) { return OlapOtlFindAlias(outline, name.c_str(), "", hit); });
  }
  if (!original.alias.empty()) {
    const CText alias(original.alias);
    if (found == 0) {
      found = ReadHandle(scope, [&](OlapHandle* hit) {
        return OlapOtlFindAlias(outline, alias.c_str(), "", hit);
      });
    }
    if (found == 0) {
      found = ReadHandle(
          scope, [&](OlapHandle* hit) { return OlapOtlFindMember(outline, alias.c_str(), hit); });
    }
  }
  return found;
}

// The parent of one occurrence in the modified outline, queried whatever the
// status; its information and alias are read while the status is zero.
OlapHandle NewParentOf(PassScope& scope, OlapHandle occurrence) {
  return ReadHandle(scope, [&](OlapHandle* found) {
    return OlapOtlGetParent(scope.handles.modified_outline, occurrence, found);
  });
}

// A shared member is matched to the occurrence of its counterpart that stands
// under its parent; without one it is reported as deleted (0 returned). The
// chain's occurrences already read for an earlier shared member are not read
// again: they are what the same reads would give.
OlapHandle CheckSharedParent(PassScope& scope, const OriginalMember& original,
                             OlapHandle counterpart) {
  SharedOccurrenceChains& chains = scope.shared_chains;
  OccurrenceChain* chain = &chains[counterpart];
  const auto forget_chain = [&] {
    chains.erase(counterpart);
    chain = nullptr;
  };
  if (const OlapHandle known = chain->FirstUnder(original.parent)) {
    scope.Store(0);
    return known;
  }
  OlapHandle occurrence = counterpart;
  const auto read_next = [&](OlapHandle after) {
    // A failed query counts as no further occurrence, so the search always ends.
    const OlapHandle next = ReadHandle(scope, [&](OlapHandle* found) {
      return OlapOtlGetNextSharedMember(scope.handles.modified_outline, after, found);
    });
    if (chain != nullptr && scope.LastStatus() != 0) forget_chain();
    if (chain != nullptr && next == 0) chain->complete = true;
    return next;
  };
  if (!chain->Empty()) {
    if (chain->complete) {
      scope.Store(0);
      occurrence = 0;
    } else {
      occurrence = read_next(chain->Last());
    }
  }
  while (occurrence != 0) {
    ParentRecord record;
    const ParentNames parent = ReadParentNames(scope, scope.handles.modified_outline,
                                               NewParentOf(scope, occurrence), record);
    if (chain != nullptr && scope.LastStatus() == 0) chain->Append(occurrence, parent);
    if (chain != nullptr && scope.LastStatus() != 0) forget_chain();
    if (SameParent(original.parent, parent)) return occurrence;
    occurrence = read_next(occurrence);
  }
  scope.WriteRow(original.row_label, SharedMemberNotFoundEntry());
  return 0;
}

// The parent check: a member under another parent is reported as moved and
// still compared.
OlapHandle CheckParent(PassScope& scope, const OriginalMember& original, OlapHandle counterpart) {
  if (original.shared) return CheckSharedParent(scope, original, counterpart);
  const ParentNames parent =
      ReusedParentNames(scope, scope.handles.modified_outline, NewParentOf(scope, counterpart),
                        scope.modified_parent);
  if (!SameParent(original.parent, parent)) {
    scope.WriteRow(original.row_label, MovedEntry(original.parent.name, parent.name));
  }
  return counterpart;
}

void CompareProperties(PassScope& scope, OlapHandle member, const OriginalMember& original,
                       OlapHandle counterpart, const OlapMemberInfo& new_info,
                       std::string_view new_name, FormulaBuffer& new_formula_buffer) {
  const OlapHandle outline = scope.handles.modified_outline;
  const std::string_view label = original.row_label;
  const OlapMemberInfo& info = original.info;
  AliasBuffer new_alias_buffer;
  const std::string_view new_alias = ReadAlias(scope, outline, counterpart, new_alias_buffer);
  const std::string_view new_formula = ReadFormula(scope, outline, counterpart, new_formula_buffer);

  if (original.is_dimension) {
    // The dimension's rows, and those of its members, land on its sheet.
    scope.StartDimensionSheet({original.name, Pass::kOriginal, new_name});
    CompareCodedProperty(scope, label, kDimensionStorageOption, info.DimensionStorage,
                         new_info.DimensionStorage);
    CompareCodedProperty(scope, label, kDimensionCategory, info.DimensionCategory,
                         new_info.DimensionCategory);
  }
  if (!unicode::EqualNoCase(new_name, original.name)) {
    scope.WriteRow(label, RenamedEntry(original.name, new_name));
  }

  CompareTextProperty(scope, label, kAliasLabel, original.alias, new_alias);
  CompareTextProperty(scope, label, kFormulaLabel, original.formula, new_formula);
  CompareTextProperty(scope, label, kCommentLabel, original.comment, CommentOf(new_info));

  CompareCodedProperty(scope, label, kConsolidation, info.Consolidation, new_info.Consolidation);
  CompareCodedProperty(scope, label, kTwoPassFlag, info.TwoPass, new_info.TwoPass);
  CompareCodedProperty(scope, label, kExpenseFlag, info.Expense, new_info.Expense);
  CompareCodedProperty(scope, label, kTimeBalanceOption, info.TimeBalance, new_info.TimeBalance);
  CompareCodedProperty(scope, label, kTimeBalanceSkipOption, info.TimeBalanceSkip,
                       new_info.TimeBalanceSkip);
  CompareCodedProperty(scope, label, kStorageOption, info.StorageOption, new_info.StorageOption);

  CompareUdas(scope, label, scope.handles.original_outline, member, outline, counterpart);
  CompareAttributes(scope, label, scope.handles.original_outline, member, outline, counterpart);
}

}  // namespace

void CompareMember(PassScope& scope, OlapHandle member) {
  FormulaRead original_formula(FormulaRead::kOriginal);
  OriginalMember original;
  ReadOriginalMember(scope, member, original_formula.buffer(), original);

  OlapHandle counterpart = FindCounterpart(scope, original);
  // A failed last find passes the member over: the modified-side pass then
  // reports its counterpart, if any, as added.
  if (scope.LastStatus() != 0) return;
  if (counterpart == 0) {
    scope.WriteRow(original.row_label, NotFoundEntry());
    return;
  }
  if (original.has_parent) {
    counterpart = CheckParent(scope, original, counterpart);
    if (counterpart == 0) return;
  }

  BlankMemberInfo new_info;
  scope.Store(OlapOtlGetMemberInfo(scope.handles.modified_outline, counterpart, &new_info));
  const std::string_view new_name = NameOf(new_info);
  scope.RecordMatch(counterpart, !new_name.empty());
  // Shared members are located, not compared: their properties are their base's.
  if (original.shared) return;

  FormulaRead new_formula(FormulaRead::kModified);
  CompareProperties(scope, member, original, counterpart, new_info, new_name, new_formula.buffer());
}

}  // namespace compare
