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
  std::copy(member_hashes_.begin(), member_hashes_.end(),
            joined.member_hashes_.begin() + static_cast<ptrdiff_t>(member_base));
  Release(member_hashes_);
  for (size_t i = 0; i < attributes_.size(); ++i) {
    PendingAttribute attribute = attributes_[i];
    attribute.member = member(attribute.member);
    attribute.value += place.value_base;
    joined.attributes_[attribute_base + i] = attribute;
  }
  Release(attributes_);
  return fits;
}

// The join, step by step: the parts placed one after another, then their
// large tables moved into the whole, then their small ones appended, then
// the elements opened before each part given what the part put in them, and
// last the check that needs every member's dimension.
class OutlineBuilder::Joining {
 public:
  Joining(std::vector<std::unique_ptr<OutlineBuilder>> parts, TextArena texts, TextArena scratch)
      : parts_(std::move(parts)),
        joined_(std::make_unique<OutlineBuilder>(size_t{0})),
        outline_(*joined_->outline_),
        places_(parts_.size()) {
    outline_.texts_ = std::move(texts);
    joined_->scratch_ = std::move(scratch);
  }

  // Each part's place in the whole, the elements opened before it matched
  // with those left open by the parts before, and the tables' sizes; false
  // when the parts do not make one outline.
  bool PlaceParts() {
    for (size_t k = 0; k < parts_.size(); ++k) {
      if (!PlacePart(*parts_[k], places_[k])) return false;
      if (sizes_.members > kMaxMembers) return false;
    }
    return open_.empty();
  }

  // The large tables take the parts' items at their places, the parts in
  // turns on several threads, each part let go of once it is in: the whole
  // grows as the parts shrink, and no table is held twice over. False when a
  // member stands too deep.
  bool MoveLargeTables() {
    outline_.members_.resize(sizes_.members);
    joined_->member_offsets_.resize(sizes_.members);
    joined_->member_hashes_.resize(sizes_.members);
    joined_->attributes_.resize(sizes_.attributes);
    std::atomic<bool> too_deep{false};
    ForEachItem(parts_.size(), parts_.size() < kPartsWorthAThread ? 1 : WorkingThreads(),
                [&](size_t k, size_t) {
                  OutlineBuilder& part = *parts_[k];
                  const PartSlot& place = places_[k];
                  if (!part.MoveLargeTablesInto(*joined_, place.member_base, place.attribute_base,
                                                PartMapping{place, part})) {
                    too_deep = true;
                  }
                });
    // The parts' small tables were freed on the threads that read them, into
    // those threads' pools, which keep them: they go back to the system
    // before the indexes are built beside the whole.
    malloc_trim(0);
    return !too_deep;
  }

  // The small tables follow, part by part.
  void AppendSmallTables() {
    outline_.extras_.reserve(sizes_.extras);
    joined_->attribute_dimension_names_.reserve(sizes_.names);
    joined_->attribute_values_.reserve(sizes_.values);
    joined_->udas_.reserve(sizes_.udas);
    joined_->aliases_.reserve(sizes_.aliases);
    joined_->shared_.reserve(sizes_.shared);
    for (size_t k = 0; k < parts_.size(); ++k) AppendSmallTablesOf(*parts_[k], places_[k]);
  }

  // The dimensions of every part, and the texts and children that the parts
  // put in elements opened before them.
  void CompleteOuterElements() {
    for (size_t k = 0; k < parts_.size(); ++k) {
      const OutlineBuilder& part = *parts_[k];
      for (const Outline::Dimension& dimension : part.outline_->dimensions_) {
        outline_.dimensions_.push_back(
            {dimension.member + places_[k].member_base, dimension.codes});
      }
      for (const OuterText& text : part.outer_texts_) {
        const uint32_t member = places_[k].outer_members[text.depth];
        if (text.element == Element::kAlias) {
          outline_.members_[member].default_alias_offset = text.text.offset;
          outline_.members_[member].default_alias_length = static_cast<uint16_t>(text.text.length);
          joined_->member_hashes_[member].default_alias = ShortHashNoCase(outline_.Text(text.text));
        } else if (text.element == Element::kFormula) {
          joined_->ExtrasFor(member).formula = text.text;
        } else {
          joined_->ExtrasFor(member).comment = text.text;
        }
      }
    }
    for (const auto& [from, to] : sibling_links_) outline_.members_[from].next_sibling = to;
  }

  // What the parts could not check without the dimension of each member: no
  // member of an attribute dimension is associated with an attribute.
  bool AssociationsOutsideAttributeDimensions() const {
    const FilledInPlaceVector<PendingAttribute>& associations = joined_->attributes_;
    std::atomic<bool> in_attribute_dimension{false};
    ForEachRange(
        associations.size(), associations.size() < kItemsWorthAThread ? 1 : WorkingThreads(),
        [&](size_t, size_t begin, size_t end) {
          for (size_t i = begin; i < end; ++i) {
            if (outline_.DimensionCodesOf(associations[i].member).category == kAttributeCategory) {
              in_attribute_dimension = true;
              return;
            }
          }
        });
    return !in_attribute_dimension;
  }

  std::unique_ptr<OutlineBuilder> TakeJoined() { return std::move(joined_); }

 private:
  // How many items of each table the parts placed so far hold.
  struct Sizes {
    size_t members = 0, extras = 0, names = 0, values = 0, udas = 0, aliases = 0, attributes = 0,
           shared = 0;
  };

  bool PlacePart(const OutlineBuilder& part, PartSlot& place) {
    const Outline& part_outline = *part.outline_;
    place.member_base = static_cast<uint32_t>(sizes_.members);
    place.extras_base = static_cast<uint32_t>(sizes_.extras);
    place.name_base = static_cast<uint32_t>(sizes_.names);
    place.value_base = static_cast<uint32_t>(sizes_.values);
    place.attribute_base = sizes_.attributes;
    size_t own_frames = 0;
    if (part.place_ != xml::PartPlace::kFirst) {
      for (const Frame& use : part.closed_outer_frames_) {
        if (!MatchOuterElement(use, place)) return false;
      }
      if (!MatchOuterElement(part.frames_.front(), place)) return false;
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
      open_.push_back(frame);
    }
    for (const std::string& table : part_outline.alias_tables_) {
      place.tables.push_back(joined_->InternTable(table));
    }
    for (const MemberCodes& codes : part_outline.code_tuples_) {
      place.codes.push_back(joined_->InternCodes(codes));
    }
    sizes_.members += part_outline.members_.size();
    sizes_.extras += part_outline.extras_.size();
    sizes_.names += part.attribute_dimension_names_.size();
    sizes_.values += part.attribute_values_.size();
    sizes_.udas += part.udas_.size();
    sizes_.aliases += part.aliases_.size();
    sizes_.attributes += part.attributes_.size();
    sizes_.shared += part.shared_.size();
    return true;
  }

  // One element opened before a part, matched with the innermost one open:
  // what the part did inside it must be allowed there, and adds to what the
  // parts before did.
  bool MatchOuterElement(const Frame& use, PartSlot& place) {
    const bool used = use.first_child != kNoMember || use.text_children || use.has_default_alias ||
                      use.has_formula || use.has_comment;
    if (open_.empty()) return use.closed_as == Element::kOuter && !used;
    Frame& frame = open_.back();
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
        sibling_links_.emplace_back(frame.last_child, sizes_.members + use.first_child);
      }
      frame.last_child = static_cast<uint32_t>(sizes_.members + use.last_child);
    }
    if (use.closed_as == Element::kOuter) return true;
    if (use.closed_as != frame.element) return false;
    open_.pop_back();
    return true;
  }

  void AppendSmallTablesOf(OutlineBuilder& part, const PartSlot& place) {
    const PartMapping member{place, part};
    LargeVector<Outline::Extras>& part_extras = part.outline_->extras_;
    outline_.extras_.insert(outline_.extras_.end(), part_extras.begin(), part_extras.end());
    Release(part_extras);
    joined_->attribute_dimension_names_.insert(joined_->attribute_dimension_names_.end(),
                                               part.attribute_dimension_names_.begin(),
                                               part.attribute_dimension_names_.end());
    for (PendingUda uda : part.udas_) {
      uda.member = member(uda.member);
      joined_->udas_.push_back(uda);
    }
    Release(part.udas_);
    for (PendingAlias alias : part.aliases_) {
      alias.member = member(alias.member);
      alias.table = place.tables[alias.table];
      joined_->aliases_.push_back(alias);
    }
    Release(part.aliases_);
    for (AttributeValue value : part.attribute_values_) {
      value.dimension_name += place.name_base;
      joined_->attribute_values_.push_back(value);
    }
    for (const uint32_t shared_member : part.shared_) {
      joined_->shared_.push_back(member(shared_member));
    }
  }

  std::vector<std::unique_ptr<OutlineBuilder>> parts_;
  std::unique_ptr<OutlineBuilder> joined_;
  Outline& outline_;
  std::vector<PartSlot> places_;
  // The elements open after the parts placed so far, with the whole's
  // members.
  std::vector<Frame> open_;
  // Last children of elements opened before a part, and the first children
  // that a later part gave them.
  std::vector<std::pair<uint32_t, uint32_t>> sibling_links_;
  Sizes sizes_;
};

std::unique_ptr<OutlineBuilder> OutlineBuilder::Join(
    std::vector<std::unique_ptr<OutlineBuilder>> parts, TextArena texts, TextArena scratch) {
  Joining joining(std::move(parts), std::move(texts), std::move(scratch));
  if (!joining.PlaceParts() || !joining.MoveLargeTables()) return nullptr;
  joining.AppendSmallTables();
  joining.CompleteOuterElements();
  if (!joining.AssociationsOutsideAttributeDimensions()) return nullptr;
  return joining.TakeJoined();
}

}  // namespace olap
