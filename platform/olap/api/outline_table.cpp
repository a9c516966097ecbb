#include "platform/olap/api/outline_table.h"

namespace olap {

constinit OutlineTable OutlineTable::table_;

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
    slots_[slot].member_count = outline->MemberCount();
    slots_[slot].outline = std::move(outline);
    slots_[slot].attribute_handles.clear();
    return slots_[slot].handle;
  }
  return 0;
}

bool OutlineTable::Remove(OlapHandle outline) {
  OpenOutline* open = Find(outline);
  if (open == nullptr) return false;
  *open = OpenOutline();
  return true;
}

}  // namespace olap
