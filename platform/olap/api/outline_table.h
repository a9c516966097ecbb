// The open outlines and their handles. An outline handle names one opening
// of one file; a member handle carries in its high 8 bits the key of the
// outline it belongs to, so that a member of another outline is refused
// instead of being read as some member of this one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/olap/api/registry.h"
#include "platform/olap/olap_api.h"
#include "platform/olap/outline/model.h"

namespace olap {

struct OpenOutline {
  OlapHandle handle = 0;
  OlapHandle context = 0;  // the context that opened it, which receives its item lists
  std::unique_ptr<Outline> outline;
  // What OlapOtlGetAssociatedAttributes handed out last.
  std::vector<OlapHandle> attribute_handles;

  // The outline's, kept here so that checking a member handle reads nothing
  // but this slot.
  uint32_t member_count = 0;

  // Inline, like the table's look-up below: every API call on an outline
  // makes them, tens of millions of times in a large comparison.
  OlapHandle MemberHandle(uint32_t member) const {
    if (member == kNoMember) return 0;
    return (KeyOf(handle) << kMemberKeyShift) | (member + 1);
  }
  // kNoMember for a handle that does not name a member of this outline.
  uint32_t MemberIndex(OlapHandle member) const {
    if ((member >> kMemberKeyShift) != KeyOf(handle)) return kNoMember;
    const OlapHandle index = member & kMemberIndexMask;
    if (index == 0 || index > member_count) return kNoMember;
    return index - 1;
  }

  // An outline handle: the tag, a count of openings, and the slot's key in
  // the low 8 bits.
  static OlapHandle KeyOf(OlapHandle outline) { return outline & 0xFFu; }
  static constexpr int kMemberKeyShift = 24;
  static constexpr OlapHandle kMemberIndexMask = (OlapHandle{1} << kMemberKeyShift) - 1;
};

class OutlineTable {
 public:
  // At most this many outlines are open at once.
  static constexpr size_t kMaxOpen = 255;

  static OutlineTable& Get() { return table_; }

  // 0 when kMaxOpen outlines are open already.
  OlapHandle Add(OlapHandle context, std::unique_ptr<Outline> outline);
  // Null for an unknown or closed outline.
  OpenOutline* Find(OlapHandle outline) {
    if ((outline & kTagMask) != kOutlineTag) return nullptr;
    const OlapHandle key = OpenOutline::KeyOf(outline);
    if (key == 0 || key > kMaxOpen) return nullptr;
    OpenOutline& open = slots_[key - 1];
    return open.handle == outline ? &open : nullptr;
  }
  bool Remove(OlapHandle outline);

 private:
  // Constant-initialised, so that Get needs no guard against a first call.
  static OutlineTable table_;

  // Slot i holds the outline whose key is i + 1.
  std::array<OpenOutline, kMaxOpen> slots_;
  size_t next_slot_ = 0;
  uint32_t openings_ = 0;
};

}  // namespace olap
