// Joining the builders of a document's parts into the builder of the whole:
// the elements each part found open around it are matched with what the
// parts before left open, the part's members take their places after those
// of the parts before, and what the part noted about the elements around it
// is checked against what they are.
#include "platform/olap/outline/builder.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>

#include "platform/olap/outline/parallel.h"

namespace olap {
namespace {

// Where the members of one part go in the whole, and what stands for the
// elements opened before it.
struct PartSlot {
  uint32_t member_base = 0;
  uint32_t extras_base = 0;
  uint32_t name_base = 0;   // of its attribute dimension names
  uint32_t value_base = 0;  // of its attribute values
  size_t attribute_base = 0;
  // By depth: the member (kNoMember for the root) and its generation.
  std::vector<uint32_t> outer_members;
  std::vector<uint16_t> outer_generations;
  // The whole's alias table of each of the part's, and the whole's codes
  // field for each of its code tuples.
  std::vector<uint32_t> tables;
  std::vector<uint32_t> codes;
};

// Fewer parts than this are joined by one thread.
constexpr size_t kPartsWorthAThread = 8;

}  // namespace

// A part's member in the whole: its own after those of the parts before it,
// an element opened before it the member that stands for it.
struct OutlineBuilder::PartMapping {
  const PartSlot& place;
  const OutlineBuilder& part;
  uint32_t operator()(uint32_t local) const {
    if (local == kNoMember) return kNoMember;
    if (IsOuter(local)) return place.outer_members[local - kOuterMember];
    return local + place.member_base;
  }
};

bool OutlineBuilder::MoveLargeTablesInto(OutlineBuilder& joined, size_t member_base,
                                         size_t attribute_base, const PartMapping& member) {
  const PartSlot& place = member.place;
  FilledInPlaceVector<Outline::MemberRecord>& records = outline_->members_;
  bool fits = true;
  // Members below an element opened before the part count their
  // generations from it; so do all until its first dimension.
  size_t anchor = 0;
  for (uint32_t i = 0; i < records.size(); ++i) {
    Outline::MemberRecord record = records[i];
    while (anchor + 1 < anchors_.size() && anchors_[anchor + 1].member <= i) ++anchor;
    const bool anchored = !anchors_.empty() && anchors_[anchor].member <= i &&
                          (first_dimension_ == kNoMember || i < first_dimension_);
    if (anchored) {
      const uint32_t generation =
          record.generation + place.outer_generations[anchors_[anchor].depth];
      if (generation > kMaxGeneration) fits = false;
      record.generation = static_cast<uint16_t>(generation);
    }
    record.parent = member(record.parent);
    if (record.next_sibling != kNoMember) record.next_sibling += place.member_base;
    if (record.extras != kNoMember) record.extras += place.extras_base;
    record.codes = place.codes[record.codes & ~Outline::kSharedCodes];
    joined.outline_->members_[member_base + i] = record;
  }
  Release(records);
  std::copy(member_offsets_.begin(), member_offsets_.end(),
            joined.member_offsets_.begin() + static_cast<ptrdiff_t>(member_base));
  Release(member_offsets_);
  for (size_t i = 0; i < attributes_.size(); ++i) {
    PendingAttribute attribute = attributes_[i];
    attribute.member = member(attribute.member);
    attribute.value += place.value_base;
    joined.attributes_[attribute_base + i] = attribute;
  }
  Release(attributes_);
  return fits;
}

std::unique_ptr<OutlineBuilder> OutlineBuilder::Join(
    std::vector<std::unique_ptr<OutlineBuilder>> parts, TextArena texts, TextArena scratch) {
  auto joined = std::make_unique<OutlineBuilder>(size_t{0});
  Outline& outline = *joined->outline_;
  outline.texts_ = std::move(texts);
  joined->scratch_ = std::move(scratch);

  std::vector<PartSlot> places(parts.size());
  // The elements open after the parts joined so far, with the whole's members.
  std::vector<Frame> open;
  std::vector<std::pair<uint32_t, uint32_t>> sibling_links;
  size_t members = 0, extras = 0, names = 0, values = 0, udas = 0, aliases = 0, attributes = 0,
         shared = 0;

  // One element opened before a part, matched with the innermost one open:
  // what the part did inside it must be allowed there, and adds to what the
  // parts before did.
  const auto match = [&](const Frame& use, PartSlot& place, size_t member_base) {
    const bool used = use.first_child != kNoMember || use.text_children || use.has_default_alias ||
                      use.has_formula || use.has_comment;
    if (open.empty()) return use.closed_as == Element::kOuter && !used;
    Frame& frame = open.back();
    place.outer_members.push_back(frame.member);
    place.outer_generations.push_back(frame.generation);
    const bool structural =
        frame.element == Element::kDimension || frame.element == Element::kMember;
    if ((used && frame.shared) || (use.dimension_children && frame.element != Element::kOutline) ||
        ((use.member_children || use.text_children) && !structural) ||
        (use.attribute_children && frame.element != Element::kMember) ||
        (frame.has_default_alias && use.has_default_alias) ||
        (frame.has_formula && use.has_formula) || (frame.has_comment && use.has_comment)) {
      return false;
    }
    frame.has_default_alias |= use.has_default_alias;
    frame.has_formula |= use.has_formula;
    frame.has_comment |= use.has_comment;
    frame.uda_count += use.uda_count;
    frame.attribute_count += use.attribute_count;
    if (frame.uda_count > kMaxListedItems || frame.attribute_count > kMaxListedItems) return false;
    if (use.first_child != kNoMember) {
      if (frame.last_child != kNoMember) {
        sibling_links.emplace_back(frame.last_child, member_base + use.first_child);
      }
      frame.last_child = member_base + use.last_child;
    }
    if (use.closed_as == Element::kOuter) return true;
    if (use.closed_as != frame.element) return false;
    open.pop_back();
    return true;
  };

  for (size_t k = 0; k < parts.size(); ++k) {
    const OutlineBuilder& part = *parts[k];
    const Outline& part_outline = *part.outline_;
    PartSlot& place = places[k];
    place.member_base = static_cast<uint32_t>(members);
    place.extras_base = static_cast<uint32_t>(extras);
    place.name_base = static_cast<uint32_t>(names);
    place.value_base = static_cast<uint32_t>(values);
    place.attribute_base = attributes;
    size_t own_frames = 0;
    if (part.place_ != xml::PartPlace::kFirst) {
      for (const Frame& use : part.closed_outer_frames_) {
        if (!match(use, place, members)) return nullptr;
      }
      if (!match(part.frames_.front(), place, members)) return nullptr;
      own_frames = 1;
    }
    // The part's own open elements stay open for the parts after it. Those
    // below an element opened before the part count generations from it.
    const bool anchored = part.frames_.size() > own_frames &&
                          part.frames_[own_frames].element == Element::kMember && own_frames == 1;
    const uint16_t generations = anchored ? place.outer_generations.back() : 0;
    for (size_t i = own_frames; i < part.frames_.size(); ++i) {
      Frame frame = part.frames_[i];
      if (frame.member != kNoMember) frame.member += place.member_base;
      if (frame.last_child != kNoMember) frame.last_child += place.member_base;
      frame.generation = static_cast<uint16_t>(frame.generation + generations);
      open.push_back(frame);
    }
    for (const std::string& table : part_outline.alias_tables_) {
      place.tables.push_back(joined->InternTable(table));
    }
    for (const MemberCodes& codes : part_outline.code_tuples_) {
      place.codes.push_back(joined->InternCodes(codes));
    }
    members += part_outline.members_.size();
    extras += part_outline.extras_.size();
    names += part.attribute_dimension_names_.size();
    values += part.attribute_values_.size();
    udas += part.udas_.size();
    aliases += part.aliases_.size();
    attributes += part.attributes_.size();
    shared += part.shared_.size();
    if (members > kMaxMembers) return nullptr;
  }
  if (!open.empty()) return nullptr;

  // The large tables take the parts' items at their places, the parts in
  // turns on several threads, each part let go of once it is in: the whole
  // grows as the parts shrink, and no table is held twice over. The small
  // ones follow, in order.
  outline.members_.resize(members);
  joined->member_offsets_.resize(members);
  joined->attributes_.resize(attributes);
  std::atomic<bool> too_deep{false};
  ForEachItem(parts.size(), parts.size() < kPartsWorthAThread ? 1 : WorkingThreads(),
              [&](size_t k, size_t) {
                OutlineBuilder& part = *parts[k];
                const PartSlot& place = places[k];
                if (!part.MoveLargeTablesInto(*joined, place.member_base, place.attribute_base,
                                              PartMapping{place, part})) {
                  too_deep = true;
                }
              });
  if (too_deep) return nullptr;
  // The parts' small tables were freed on the threads that read them, into
  // those threads' pools, which keep them: they go back to the system before
  // the indexes are built beside the whole.
  malloc_trim(0);
  outline.extras_.reserve(extras);
  joined->attribute_dimension_names_.reserve(names);
  joined->attribute_values_.reserve(values);
  joined->udas_.reserve(udas);
  joined->aliases_.reserve(aliases);
  joined->shared_.reserve(shared);
  for (size_t k = 0; k < parts.size(); ++k) {
    OutlineBuilder& part = *parts[k];
    const PartSlot& place = places[k];
    const PartMapping member{place, part};
    LargeVector<Outline::Extras>& part_extras = part.outline_->extras_;
    outline.extras_.insert(outline.extras_.end(), part_extras.begin(), part_extras.end());
    Release(part_extras);
    joined->attribute_dimension_names_.insert(joined->attribute_dimension_names_.end(),
                                              part.attribute_dimension_names_.begin(),
                                              part.attribute_dimension_names_.end());
    for (PendingUda uda : part.udas_) {
      uda.member = member(uda.member);
      joined->udas_.push_back(uda);
    }
    Release(part.udas_);
    for (PendingAlias alias : part.aliases_) {
      alias.member = member(alias.member);
      alias.table = place.tables[alias.table];
      joined->aliases_.push_back(alias);
    }
    Release(part.aliases_);
    for (AttributeValue value : part.attribute_values_) {
      value.dimension_name += place.name_base;
      joined->attribute_values_.push_back(value);
    }
    for (const uint32_t shared_member : part.shared_) {
      joined->shared_.push_back(member(shared_member));
    }
  }

  for (size_t k = 0; k < parts.size(); ++k) {
    const OutlineBuilder& part = *parts[k];
    for (const Outline::Dimension& dimension : part.outline_->dimensions_) {
      outline.dimensions_.push_back({dimension.member + places[k].member_base, dimension.codes});
    }
    for (const OuterText& text : part.outer_texts_) {
      const uint32_t member = places[k].outer_members[text.depth];
      if (text.element == Element::kAlias) {
        outline.members_[member].default_alias_offset = text.text.offset;
        outline.members_[member].default_alias_length = static_cast<uint16_t>(text.text.length);
      } else if (text.element == Element::kFormula) {
        joined->ExtrasFor(member).formula = text.text;
      } else {
        joined->ExtrasFor(member).comment = text.text;
      }
    }
  }
  for (const auto& [from, to] : sibling_links) outline.members_[from].next_sibling = to;

  // What the parts could not check without the dimension of each member.
  const FilledInPlaceVector<PendingAttribute>& associations = joined->attributes_;
  std::atomic<bool> in_attribute_dimension{false};
  ForEachRange(
      associations.size(), associations.size() < kItemsWorthAThread ? 1 : WorkingThreads(),
      [&](size_t, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
          if (outline.DimensionCodesOf(associations[i].member).category == kAttributeCategory) {
            in_attribute_dimension = true;
            return;
          }
        }
      });
  return in_attribute_dimension ? nullptr : std::move(joined);
}

}  // namespace olap
