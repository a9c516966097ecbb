#include "platform/olap/outline_table.h"

#include "platform/olap/api_registry.h"

namespace olap {
namespace {

constexpr int kMemberKeyShift = 24;
constexpr OlapHandle kMemberIndexMask = (OlapHandle{1} << kMemberKeyShift) - 1;

// An outline handle: the tag, a count of openings, and the slot's key in the
// low 8 bits.
OlapHandle KeyOf(OlapHandle outline) {
  return outline & 0xFFu;
}

}  // namespace

OlapHandle OpenOutline::MemberHandle(uint32_t member) const {
  if (member == kNoMember) return 0;
  return (KeyOf(handle) << kMemberKeyShift) | (member + 1);
}

uint32_t OpenOutline::MemberIndex(OlapHandle member) const {
  if ((member >> kMemberKeyShift) != KeyOf(handle)) return kNoMember;
  const OlapHandle index = member & kMemberIndexMask;
  if (index == 0 || index > outline->MemberCount()) return kNoMember;
  return index - 1;
}

OutlineTable& OutlineTable::Get() {
  static OutlineTable table;
  return table;
}

OlapHandle OutlineTable::Add(OlapHandle context, std::unique_ptr<Outline> outline) {
  // Keys are handed out in turn, so that a closed outline's key (and so its
  // member handles) comes back as late as possible.
  for (size_t tried = 0; tried < kMaxOpen; ++tried) {
    const size_t slot = (next_slot_ + tried) % kMaxOpen;
    if (slots_[slot].handle != 0) continue;
    next_slot_ = (slot + 1) % kMaxOpen;
    ++openings_;
    const OlapHandle serial = openings_ & 0x000FFFFFu;
    slots_[slot].handle = kOutlineTag | (serial << 8) | static_cast<OlapHandle>(slot + 1);
    slots_[slot].context = context;
    slots_[slot].outline = std::move(outline);
    slots_[slot].attribute_handles.clear();
    return slots_[slot].handle;
  }
  return 0;
}

OpenOutline* OutlineTable::Find(OlapHandle outline) {
  if ((outline & kTagMask) != kOutlineTag) return nullptr;
  const OlapHandle key = KeyOf(outline);
  if (key == 0 || key > kMaxOpen) return nullptr;
  OpenOutline& open = slots_[key - 1];
  return open.handle == outline ? &open : nullptr;
}

bool OutlineTable::Remove(OlapHandle outline) {
  OpenOutline* open = Find(outline);
  if (open == nullptr) return false;
  *open = OpenOutline();
  return true;
}

}  // namespace olap
