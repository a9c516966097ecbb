// The members of the modified outline that the original-side pass matched,
// each with the name it had in the modified outline. Keyed by member handle
// (the handle is the key's identity; its upper-case hexadecimal text is only
// how the key is written). Built for outlines of millions of members: one
// open-addressing table of handles and one text arena, no node per entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/olap/olap_api.h"

namespace compare {

class MatchedMembers {
 public:
  // Adds the entry; when the key is present already the first item stays.
  void Add(OlapHandle member, std::string_view name);
  // The recorded name; empty text when the key is absent.
  std::string_view Item(OlapHandle member) const;
  size_t Count() const { return count_; }

  // The key as written: upper-case hexadecimal without leading zeros.
  static std::string KeyText(OlapHandle member);

 private:
  struct Slot {
    OlapHandle key = 0;  // 0: free (no member has handle 0)
    uint32_t name_offset = 0;
    uint32_t name_length = 0;
  };
  size_t FindSlot(OlapHandle member) const;
  void Grow();

  std::vector<Slot> slots_;
  std::string names_;
  size_t count_ = 0;
};

}  // namespace compare
