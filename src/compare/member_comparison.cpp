#include "src/compare/member_comparison.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "src/common/text.h"
#include "src/compare/change_entries.h"
#include "src/compare/change_row.h"
#include "src/compare/change_texts.h"
#include "src/compare/member_info.h"
#include "src/compare/uda_attribute_comparison.h"
#include "src/report/dimension_sheet_writer.h"
#include "src/run/shared_occurrence_chains.h"

namespace compare {
namespace {

constexpr const char* kDefaultAliasTable = "Default";

// A fixed-width buffer for the client API, all NUL before the read: a read
// that is skipped, or that leaves the buffer untouched, gives empty text.
template <size_t kSize>
class TextBuffer {
 public:
  char* data() { return bytes_.data(); }
  static constexpr uint32_t size() { return kSize; }
  std::string Text() const { return common::TrimAtNul(std::string_view(bytes_.data(), kSize)); }
  // The text, leaving the buffer all NUL again. The API writes a text and its
  // NUL and nothing past them, so clearing up to the first NUL is enough.
  std::string TakeText() {
    std::string text = Text();
    std::memset(bytes_.data(), 0,
                std::min(std::string_view(bytes_.data(), kSize).find('\0'), kSize));
    return text;
  }

 private:
  std::array<char, kSize> bytes_{};
};

// An alias buffer that reads as empty until the API writes to it. Only its
// first byte is cleared: the API ends what it writes with a NUL or fills the
// buffer, so no byte after the first NUL is ever read, and clearing all of it
// for the four aliases of every member would cost more than reading them.
class AliasBuffer {
 public:
  AliasBuffer() { bytes_[0] = '\0'; }
  char* data() { return bytes_; }
  std::string Text() const { return common::TrimAtNul(std::string_view(bytes_, sizeof bytes_)); }

 private:
  char bytes_[OLAP_ALIAS_SIZE];
};

using FormulaBuffer = TextBuffer<OLAP_FORMULA_SIZE>;

// Every formula read goes through this one buffer, which stays all NUL
// between reads: filling 16 KiB anew twice for each member of a large
// outline would cost more than the rest of the comparison.
FormulaBuffer& ReusedFormulaBuffer() {
  thread_local FormulaBuffer buffer;
  return buffer;
}

// A read that depends on the reads before it: made only while the run's last
// status is zero. Every call's status becomes the last status.
template <typename Call>
void WhileStatusZero(run::RunState& run, Call call) {
  if (run.LastStatus == 0) run.LastStatus = call();
}

// The member's alias in the "Default" table, read while the status is zero.
std::string ReadAlias(run::RunState& run, OlapHandle outline, OlapHandle member) {
  AliasBuffer alias;
  WhileStatusZero(run, [&] {
    return OlapOtlGetMemberAlias(outline, member, kDefaultAliasTable, alias.data());
  });
  return alias.Text();
}

// The member's formula, read while the status is zero.
std::string ReadFormula(run::RunState& run, OlapHandle outline, OlapHandle member) {
  FormulaBuffer& formula = ReusedFormulaBuffer();
  WhileStatusZero(run, [&] {
    return OlapOtlGetMemberFormula(outline, member, formula.data(), FormulaBuffer::size());
  });
  return formula.TakeText();
}

// A read made whatever the status; a failed one gives no member.
template <typename Call>
OlapHandle ReadHandle(run::RunState& run, Call call) {
  OlapHandle handle = 0;
  run.LastStatus = call(&handle);
  return run.LastStatus == 0 ? handle : 0;
}

// The parent's information and alias, each read while the status is zero.
run::ParentNames ReadParentNames(run::RunState& run, OlapHandle outline, OlapHandle parent) {
  BlankMemberInfo parent_info;
  WhileStatusZero(run, [&] { return OlapOtlGetMemberInfo(outline, parent, &parent_info); });
  std::string alias = ReadAlias(run, outline, parent);
  return {NameOf(parent_info), std::move(alias)};
}

struct OriginalMember {
  BlankMemberInfo info;
  std::string name;
  std::string alias;
  std::string formula;
  std::string comment;
  run::ParentNames parent;
  std::string row_label;
  bool is_dimension = false;
  bool has_parent = false;
  bool shared = false;
};

// Its information is read whatever the status; the rest only while every
// read before it succeeded.
void ReadOriginalMember(run::RunState& run, OlapHandle member, OriginalMember& original) {
  const OlapHandle outline = run.hOriginalOutline;
  run.LastStatus = OlapOtlGetMemberInfo(outline, member, &original.info);
  original.name = NameOf(original.info);
  original.alias = ReadAlias(run, outline, member);
  original.formula = ReadFormula(run, outline, member);
  original.is_dimension = original.info.Generation == 1;
  original.has_parent = original.info.Generation > 1;
  original.shared = original.info.StorageOption == OLAP_STORAGE_SHARED;
  if (original.has_parent) {
    OlapHandle parent = 0;
    WhileStatusZero(run, [&] { return OlapOtlGetParent(outline, member, &parent); });
    original.parent = ReadParentNames(run, outline, parent);
  }
  // Shared members appear under several parents: the label says which.
  original.row_label = original.shared ? original.parent.name + ":" + original.name : original.name;
  original.comment = CommentOf(original.info);
}

// The same name, the name as an alias, the same alias, the alias as a name:
// the first hit ends the search.
OlapHandle FindCounterpart(run::RunState& run, const OriginalMember& original) {
  const OlapHandle outline = run.hModifiedOutline;
  const char* name = original.name.c_str();
  const char* alias = original.alias.c_str();
  OlapHandle found = 0;
  if (run.LastStatus == 0) {
    found = ReadHandle(run, [&](OlapHandle* hit) { return OlapOtlFindMember(outline, name, hit); });
  }
  if (found == 0) {
    found =
        ReadHandle(run, [&](OlapHandle* hit) { return OlapOtlFindAlias(outline, name, "", hit); });
  }
  if (!original.alias.empty()) {
    if (found == 0) {
      found = ReadHandle(
          run, [&](OlapHandle* hit) { return OlapOtlFindAlias(outline, alias, "", hit); });
    }
    if (found == 0) {
      found =
          ReadHandle(run, [&](OlapHandle* hit) { return OlapOtlFindMember(outline, alias, hit); });
    }
  }
  return found;
}

// The parent of one occurrence in the modified outline: the parent query is
// made whatever the status, its information and alias while it is zero.
run::ParentNames ReadNewParent(run::RunState& run, OlapHandle occurrence) {
  const OlapHandle outline = run.hModifiedOutline;
  const OlapHandle parent = ReadHandle(
      run, [&](OlapHandle* found) { return OlapOtlGetParent(outline, occurrence, found); });
  return ReadParentNames(run, outline, parent);
}

// A shared member is matched to the occurrence of its counterpart that stands
// under its parent; without one it is reported as deleted (0 returned). The
// chain's occurrences already read for an earlier shared member are not read
// again: they are what the same reads would give.
OlapHandle CheckSharedParent(run::RunState& run, const OriginalMember& original,
                             OlapHandle counterpart) {
  run::OccurrenceChain* chain = &run.shared_chains[counterpart];
  const auto forget_chain = [&] {
    run.shared_chains.erase(counterpart);
    chain = nullptr;
  };
  if (const OlapHandle known = chain->FirstUnder(original.parent)) {
    run.LastStatus = 0;
    return known;
  }
  OlapHandle occurrence = counterpart;
  const auto read_next = [&](OlapHandle after) {
    // A failed query counts as no further occurrence, so the search always ends.
    const OlapHandle next = ReadHandle(run, [&](OlapHandle* found) {
      return OlapOtlGetNextSharedMember(run.hModifiedOutline, after, found);
    });
    if (chain != nullptr && run.LastStatus != 0) forget_chain();
    if (chain != nullptr && next == 0) chain->complete = true;
    return next;
  };
  if (!chain->Empty()) {
    if (chain->complete) {
      run.LastStatus = 0;
      occurrence = 0;
    } else {
      occurrence = read_next(chain->Last());
    }
  }
  while (occurrence != 0) {
    const run::ParentNames parent = ReadNewParent(run, occurrence);
    if (chain != nullptr && run.LastStatus == 0) chain->Append(occurrence, parent);
    if (chain != nullptr && run.LastStatus != 0) forget_chain();
    if (run::SameParent(original.parent, parent)) return occurrence;
    occurrence = read_next(occurrence);
  }
  WriteChangeRow(run, original.row_label, SharedMemberNotFoundEntry());
  return 0;
}

// The parent check: a member under another parent is reported as moved and
// still compared.
OlapHandle CheckParent(run::RunState& run, const OriginalMember& original, OlapHandle counterpart) {
  if (original.shared) return CheckSharedParent(run, original, counterpart);
  const run::ParentNames parent = ReadNewParent(run, counterpart);
  if (!run::SameParent(original.parent, parent)) {
    WriteChangeRow(run, original.row_label, MovedEntry(original.parent.name, parent.name));
  }
  return counterpart;
}

void CompareProperties(run::RunState& run, OlapHandle member, const OriginalMember& original,
                       OlapHandle counterpart, const OlapMemberInfo& new_info,
                       const std::string& new_name) {
  const OlapHandle outline = run.hModifiedOutline;
  const std::string_view label = original.row_label;
  const OlapMemberInfo& info = original.info;
  const std::string new_alias = ReadAlias(run, outline, counterpart);
  const std::string new_formula = ReadFormula(run, outline, counterpart);

  if (original.is_dimension) {
    // The dimension's rows, and those of its members, land on its sheet.
    report::WriteDimensionSheet(run, original.name, false, new_name);
    CompareCodedProperty(run, label, kDimensionStorageOption, info.DimensionStorage,
                         new_info.DimensionStorage);
    CompareCodedProperty(run, label, kDimensionCategory, info.DimensionCategory,
                         new_info.DimensionCategory);
  }
  if (!common::EqualNoCase(new_name, original.name)) {
    WriteChangeRow(run, label, RenamedEntry(original.name, new_name));
  }

  CompareTextProperty(run, label, kAliasLabel, original.alias, new_alias);
  CompareTextProperty(run, label, kFormulaLabel, original.formula, new_formula);
  CompareTextProperty(run, label, kCommentLabel, original.comment, CommentOf(new_info));

  CompareCodedProperty(run, label, kConsolidation, info.Consolidation, new_info.Consolidation);
  CompareCodedProperty(run, label, kTwoPassFlag, info.TwoPass, new_info.TwoPass);
  CompareCodedProperty(run, label, kExpenseFlag, info.Expense, new_info.Expense);
  CompareCodedProperty(run, label, kTimeBalanceOption, info.TimeBalance, new_info.TimeBalance);
  CompareCodedProperty(run, label, kTimeBalanceSkipOption, info.TimeBalanceSkip,
                       new_info.TimeBalanceSkip);
  CompareCodedProperty(run, label, kStorageOption, info.StorageOption, new_info.StorageOption);

  CompareUdas(run, label, run.hOriginalOutline, member, outline, counterpart);
  CompareAttributes(run, label, run.hOriginalOutline, member, outline, counterpart);
}

}  // namespace

void CompareMember(run::RunState& run, OlapHandle member) {
  OriginalMember original;
  ReadOriginalMember(run, member, original);

  OlapHandle counterpart = FindCounterpart(run, original);
  // A failed last find passes the member over: the modified-side pass then
  // reports its counterpart, if any, as added.
  if (run.LastStatus != 0) return;
  if (counterpart == 0) {
    WriteChangeRow(run, original.row_label, NotFoundEntry());
    return;
  }
  if (original.has_parent) {
    counterpart = CheckParent(run, original, counterpart);
    if (counterpart == 0) return;
  }

  BlankMemberInfo new_info;
  run.LastStatus = OlapOtlGetMemberInfo(run.hModifiedOutline, counterpart, &new_info);
  const std::string new_name = NameOf(new_info);
  if (!run.MatchedMembers) run.MatchedMembers = std::make_unique<run::MatchedMembers>();
  run.MatchedMembers->Add(counterpart, new_name);
  // Shared members are located, not compared: their properties are their base's.
  if (original.shared) return;

  CompareProperties(run, member, original, counterpart, new_info, new_name);
}

}  // namespace compare
