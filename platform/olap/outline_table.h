// The open outlines and their handles. An outline handle names one opening
// of one file; a member handle carries in its high 8 bits the key of the
// outline it belongs to, so that a member of another outline is refused
// instead of being read as some member of this one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/olap/olap_api.h"
#include "platform/olap/outline_model.h"

namespace olap {

struct OpenOutline {
  OlapHandle handle = 0;
  OlapHandle context = 0;  // the context that opened it, which receives its item lists
  std::unique_ptr<Outline> outline;
  // What OlapOtlGetAssociatedAttributes handed out last.
  std::vector<OlapHandle> attribute_handles;

  OlapHandle MemberHandle(uint32_t member) const;
  // kNoMember for a handle that does not name a member of this outline.
  uint32_t MemberIndex(OlapHandle member) const;
};

class OutlineTable {
 public:
  // At most this many outlines are open at once.
  static constexpr size_t kMaxOpen = 255;

  static OutlineTable& Get();

  // 0 when kMaxOpen outlines are open already.
  OlapHandle Add(OlapHandle context, std::unique_ptr<Outline> outline);
  // Null for an unknown or closed outline.
  OpenOutline* Find(OlapHandle outline);
  bool Remove(OlapHandle outline);

 private:
  // Slot i holds the outline whose key is i + 1.
  std::array<OpenOutline, kMaxOpen> slots_;
  size_t next_slot_ = 0;
  uint32_t openings_ = 0;
};

}  // namespace olap
