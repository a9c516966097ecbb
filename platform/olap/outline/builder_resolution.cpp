// The rules checked once the whole file is read: shared members and
// attribute associations resolved against the names, and the lists grouped
// by member.
#include <algorithm>
#include <tuple>

#include "platform/olap/outline/builder.h"
#include "platform/olap/outline/parallel.h"
#include "platform/olap/outline/text_rules.h"

namespace olap {

bool OutlineBuilder::Finish() {
  GroupAliases();
  // One step after the other, each shared between threads: the working
  // tables of one are gone before the next makes its own.
  IndexAliases(AliasRefs());
  IndexNames();
  ResolveSharedMembers();
  ResolveAttributes();
  GroupUdas();
  ComputeLevels();
  if (!error_message_.empty()) return false;
  scratch_ = TextArena();
  Release(member_offsets_);
  Release(shared_);
  return true;
}

void OutlineBuilder::ResolveSharedMembers() {
  Outline& outline = *outline_;
  struct Placement {
    uint32_t base;
    uint32_t parent;
    uint32_t offset;
    uint32_t member;
  };
  std::vector<Placement> placements;
  placements.reserve(shared_.size());
  for (const uint32_t member : shared_) {
    const uint32_t offset = member_offsets_[member];
    const uint32_t base = outline.FindByName(outline.Name(member));
    if (base == kNoMember) {
      FailAt(offset, "member " + Quoted(outline.Name(member)) +
                         " is shared but no member of that name exists");
      continue;
    }
    const uint32_t parent = outline.members_[member].parent;
    if (parent == outline.members_[base].parent) {
      FailAt(offset, "shared member " + Quoted(outline.Name(member)) + " stands under " +
                         Quoted(outline.Name(parent)) +
                         ", beside its base member: a member cannot be shared under its own "
                         "parent");
      continue;
    }
    // Both made before either is held: making one may move the other.
    ExtrasFor(base);
    ExtrasFor(member).shared_link = base;
    Outline::Extras& base_extras = outline.extras_[outline.members_[base].extras];
    // Occurrences come in outline order; the base's next_shared holds the
    // tail of its chain until every chain is complete.
    if (base_extras.shared_link == kNoMember) {
      base_extras.shared_link = member;
    } else {
      ExtrasFor(base_extras.next_shared).next_shared = member;
    }
    base_extras.next_shared = member;
    placements.push_back({base, parent, offset, member});
  }
  for (const Placement& placement : placements) {
    ExtrasFor(placement.base).next_shared = kNoMember;
  }
  std::sort(placements.begin(), placements.end(), [](const Placement& a, const Placement& b) {
    return std::tie(a.base, a.parent, a.offset) < std::tie(b.base, b.parent, b.offset);
  });
  for (size_t i = 1; i < placements.size(); ++i) {
    const Placement& first = placements[i - 1];
    const Placement& second = placements[i];
    if (first.base == second.base && first.parent == second.parent) {
      FailAt(second.offset, "member " + Quoted(outline.Name(second.member)) +
                                " is shared twice under " + Quoted(outline.Name(second.parent)));
    }
  }
}

void OutlineBuilder::FirstFailure::Keep(size_t at, std::string text) {
  if (message.empty() || at < offset) {
    offset = at;
    message = std::move(text);
  }
}

uint32_t OutlineBuilder::ResolveValue(const AttributeValue& value,
                                      const std::vector<uint32_t>& dimension_of_name,
                                      ValueProblem& problem) const {
  const Outline& outline = *outline_;
  const uint32_t dimension = dimension_of_name[value.dimension_name];
  problem = ValueProblem::kNoDimension;
  if (dimension == kNoMember || outline.Generation(dimension) != 1) return kNoMember;
  problem = ValueProblem::kNoAttributeDimension;
  if (outline.dimensions_[outline.SearchDimension(dimension)].codes.category !=
      kAttributeCategory) {
    return kNoMember;
  }
  problem = ValueProblem::kNoMember;
  FoldedKey& key = LookupKey();
  key.Set(scratch_.View(value.text));
  const uint32_t attribute_member = outline.FindInNameIndex(key);
  if (attribute_member == kNoMember || attribute_member == dimension ||
      outline.dimensions_[outline.SearchDimension(attribute_member)].member != dimension) {
    return kNoMember;
  }
  problem = ValueProblem::kNone;
  return attribute_member;
}

std::string OutlineBuilder::ValueProblemMessage(const PendingAttribute& pending,
                                                const std::vector<uint32_t>& dimension_of_name,
                                                ValueProblem problem) const {
  const Outline& outline = *outline_;
  const AttributeValue& value = attribute_values_[pending.value];
  const uint32_t dimension = dimension_of_name[value.dimension_name];
  const std::string owner = "<attribute> of " + Describe(pending.member) + " names ";
  switch (problem) {
    case ValueProblem::kNoDimension:
      return owner + "dimension " +
             Quoted(scratch_.View(attribute_dimension_names_[value.dimension_name])) +
             ", which is not a dimension of this outline";
    case ValueProblem::kNoAttributeDimension:
      return owner + "dimension " + Quoted(outline.Name(dimension)) +
             ", which is not an attribute dimension (category=\"attribute\")";
    default:
      return owner + Quoted(scratch_.View(value.text)) +
             ", which is not a member of attribute dimension " + Quoted(outline.Name(dimension));
  }
}

void OutlineBuilder::ResolveAttributes() {
  Outline& outline = *outline_;
  std::vector<uint32_t> dimension_of_name;
  dimension_of_name.reserve(attribute_dimension_names_.size());
  for (const TextRef name : attribute_dimension_names_) {
    dimension_of_name.push_back(outline.FindByName(scratch_.View(name)));
  }
  // Each value is looked up once, by several threads when there are many.
  std::vector<uint32_t> resolved(attribute_values_.size());
  std::vector<ValueProblem> problems(attribute_values_.size());
  ForEachRange(attribute_values_.size(),
               attribute_values_.size() < kItemsWorthAThread ? 1 : WorkingThreads(),
               [&](size_t, size_t begin, size_t end) {
                 for (size_t i = begin; i < end; ++i) {
                   resolved[i] = ResolveValue(attribute_values_[i], dimension_of_name, problems[i]);
                 }
               });
  // The associations are in file order: the first that names no attribute
  // member is the failure first in the file among theirs. Values are few,
  // so they are looked at first.
  if (std::any_of(problems.begin(), problems.end(),
                  [](ValueProblem problem) { return problem != ValueProblem::kNone; })) {
    for (const PendingAttribute& pending : attributes_) {
      if (problems[pending.value] == ValueProblem::kNone) continue;
      FailAt(pending.offset,
             ValueProblemMessage(pending, dimension_of_name, problems[pending.value]));
      return;
    }
  }

  // Grouped by member. A member's associations may be split by its
  // children's, so in general with a counting sort, which keeps the file
  // order within each member; most files give each member's together, and
  // are grouped already.
  const auto member_count = static_cast<uint32_t>(outline.members_.size());
  LargeVector<uint32_t>& starts = outline.attribute_starts_;
  if (attributes_.empty()) return;
  FilledInPlaceVector<uint32_t> grouped(attributes_.size());
  const size_t threads = grouped.size() < kItemsWorthAThread ? 1 : WorkingThreads();
  std::vector<char> range_grouped(threads);
  ForEachRange(grouped.size(), threads, [&](size_t range, size_t begin, size_t end) {
    // Each range from the association before it on.
    range_grouped[range] = std::is_sorted(
        attributes_.begin() + static_cast<ptrdiff_t>(begin == 0 ? 0 : begin - 1),
        attributes_.begin() + static_cast<ptrdiff_t>(end),
        [](const PendingAttribute& a, const PendingAttribute& b) { return a.member < b.member; });
  });
  const bool grouped_already =
      std::all_of(range_grouped.begin(), range_grouped.end(), [](char sorted) { return sorted; });
  if (grouped_already) {
    // Each association starts the members after the one before it, up to
    // its own.
    starts.resize(size_t{member_count} + 1);
    ForEachRange(grouped.size(), threads, [&](size_t, size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i) {
        const uint32_t first = i == 0 ? 0 : attributes_[i - 1].member + 1;
        for (uint32_t member = first; member <= attributes_[i].member; ++member) {
          starts[member] = static_cast<uint32_t>(i);
        }
        grouped[i] = static_cast<uint32_t>(i);
      }
    });
    for (uint32_t member = attributes_.back().member + 1; member <= member_count; ++member) {
      starts[member] = static_cast<uint32_t>(grouped.size());
    }
  } else {
    starts.assign(size_t{member_count} + 1, 0);
    for (const PendingAttribute& pending : attributes_) ++starts[pending.member + 1];
    for (uint32_t member = 0; member < member_count; ++member) starts[member + 1] += starts[member];
    // Each member's start moves on as its associations are placed...
    for (uint32_t i = 0; i < attributes_.size(); ++i) grouped[starts[attributes_[i].member]++] = i;
    // ...and so ends where the next member's began.
    for (uint32_t member = member_count; member > 0; --member) starts[member] = starts[member - 1];
    starts[0] = 0;
  }

  CheckOneAssociationPerDimension(dimension_of_name, grouped);
  if (!error_message_.empty()) return;
  outline.attributes_.resize(grouped.size());
  ForEachRange(grouped.size(), threads, [&](size_t, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      outline.attributes_[i] = resolved[attributes_[grouped[i]].value];
    }
  });
  Release(attributes_);
}

void OutlineBuilder::CheckOneAssociationPerDimension(const std::vector<uint32_t>& dimension_of_name,
                                                     const FilledInPlaceVector<uint32_t>& grouped) {
  const Outline& outline = *outline_;
  const auto dimension = [&](uint32_t pending) {
    return dimension_of_name[attribute_values_[attributes_[pending].value].dimension_name];
  };
  const auto message = [&](uint32_t pending) {
    return Describe(attributes_[pending].member) +
           " has a second association with attribute dimension " +
           Quoted(outline.Name(dimension(pending))) +
           ": a member has at most one per attribute dimension";
  };
  // Members have few associations each, so each is compared with those before
  // it; a member with many has its own sorted. Ranges of members on several
  // threads, each keeping the failure first in the file among its own.
  constexpr size_t kComparedInPairs = 16;
  const LargeVector<uint32_t>& starts = outline.attribute_starts_;
  const size_t members = starts.size() - 1;
  const size_t threads = grouped.size() < kItemsWorthAThread ? 1 : WorkingThreads();
  std::vector<FirstFailure> failures(threads);
  ForEachRange(members, threads, [&](size_t range, size_t first_member, size_t end_member) {
    const auto fail = [&](uint32_t pending) {
      failures[range].Keep(attributes_[pending].offset, message(pending));
    };
    std::vector<uint32_t> sorted;
    for (size_t member = first_member; member < end_member; ++member) {
      const size_t begin = starts[member];
      const size_t end = starts[member + 1];
      if (end - begin < 2) continue;
      if (end - begin <= kComparedInPairs) {
        for (size_t second = begin + 1; second < end; ++second) {
          for (size_t first = begin; first < second; ++first) {
            if (dimension(grouped[first]) == dimension(grouped[second])) {
              fail(grouped[second]);
              break;
            }
          }
        }
        continue;
      }
      // Pending associations are in file order, so their indexes are too.
      sorted.assign(grouped.begin() + static_cast<ptrdiff_t>(begin),
                    grouped.begin() + static_cast<ptrdiff_t>(end));
      std::sort(sorted.begin(), sorted.end(), [&](uint32_t a, uint32_t b) {
        return std::make_pair(dimension(a), a) < std::make_pair(dimension(b), b);
      });
      for (size_t i = 1; i < sorted.size(); ++i) {
        if (dimension(sorted[i - 1]) == dimension(sorted[i])) fail(sorted[i]);
      }
    }
  });
  for (FirstFailure& failure : failures) {
    if (!failure.message.empty()) FailAt(failure.offset, std::move(failure.message));
  }
}

void OutlineBuilder::GroupAliases() {
  Outline& outline = *outline_;
  std::stable_sort(aliases_.begin(), aliases_.end(),
                   [](const PendingAlias& a, const PendingAlias& b) {
                     return std::tie(a.member, a.table) < std::tie(b.member, b.table);
                   });
  for (size_t i = 1; i < aliases_.size(); ++i) {
    const PendingAlias& first = aliases_[i - 1];
    const PendingAlias& second = aliases_[i];
    if (first.member == second.member && first.table == second.table) {
      FailAt(second.offset, Describe(second.member) + " has a second alias in table " +
                                Quoted(outline.alias_tables_[second.table]) +
                                ": a member has at most one alias per table");
    }
  }
  if (!error_message_.empty()) return;
  outline.extra_aliases_.reserve(aliases_.size());
  extra_alias_hashes_.reserve(aliases_.size());
  for (size_t i = 0; i < aliases_.size(); ++i) {
    const PendingAlias& alias = aliases_[i];
    if (i == 0 || aliases_[i - 1].member != alias.member) {
      ExtrasFor(alias.member).alias_begin = static_cast<uint32_t>(i);
    }
    ++ExtrasFor(alias.member).alias_count;
    outline.extra_aliases_.push_back({alias.member, alias.table, alias.text});
    extra_alias_hashes_.push_back(alias.hash);
  }
  Release(aliases_);
}

void OutlineBuilder::GroupUdas() {
  Outline& outline = *outline_;
  std::stable_sort(udas_.begin(), udas_.end(),
                   [](const PendingUda& a, const PendingUda& b) { return a.member < b.member; });
  outline.udas_.reserve(udas_.size());
  for (size_t i = 0; i < udas_.size(); ++i) {
    const uint32_t member = udas_[i].member;
    if (i == 0 || udas_[i - 1].member != member) {
      ExtrasFor(member).uda_begin = static_cast<uint32_t>(i);
    }
    ++ExtrasFor(member).uda_count;
    outline.udas_.push_back(udas_[i].text);
  }
  Release(udas_);
}

void OutlineBuilder::ComputeLevels() {
  FilledInPlaceVector<Outline::MemberRecord>& members = outline_->members_;
  // Children follow their parent, so one pass from the end of a range of
  // members sees every child in it before its parent. A parent before the
  // range stands above the range's first member, so each range has few such:
  // their levels are kept aside, then raised once every range is done, each
  // raise carried up through the parents above.
  struct Raise {
    uint32_t member;
    uint16_t level;
  };
  const size_t threads = members.size() < kItemsWorthAThread ? 1 : WorkingThreads();
  std::vector<std::vector<Raise>> raises(threads);
  ForEachRange(members.size(), threads, [&](size_t range, size_t begin, size_t end) {
    for (size_t i = end; i-- > begin;) {
      const uint32_t parent = members[i].parent;
      if (parent == kNoMember) continue;
      const auto level = static_cast<uint16_t>(members[i].level + 1);
      if (parent >= begin) {
        members[parent].level = std::max(members[parent].level, level);
        continue;
      }
      std::vector<Raise>& outside = raises[range];
      const auto kept = std::find_if(outside.begin(), outside.end(),
                                     [&](const Raise& raise) { return raise.member == parent; });
      if (kept == outside.end()) {
        outside.push_back({parent, level});
      } else {
        kept->level = std::max(kept->level, level);
      }
    }
  });
  for (const std::vector<Raise>& outside : raises) {
    for (Raise raise : outside) {
      while (raise.member != kNoMember && members[raise.member].level < raise.level) {
        members[raise.member].level = raise.level;
        raise = {members[raise.member].parent, static_cast<uint16_t>(raise.level + 1)};
      }
    }
  }
}

}  // namespace olap
