// A parent's record as the original-side pass reads it, and the one read last
// on each side, which the siblings that follow one another in a walk share:
// the open outlines do not change during a comparison, so reading the same
// parent again would give the same record.
#pragma once

#include <string_view>

#include "platform/olap/olap_api.h"
#include "src/common/text.h"
#include "src/compare/member_info.h"
#include "src/compare/same_parent.h"

namespace compare {

// An alias buffer that reads as empty until the API writes to it. Only its
// first byte is cleared: the API ends what it writes with a NUL or fills the
// buffer, so no byte after the first NUL is ever read, and clearing all of it
// for the four aliases of every member would cost more than reading them.
class AliasBuffer {
 public:
  AliasBuffer() { Clear(); }
  void Clear() { bytes_[0] = '\0'; }
  char* data() { return bytes_; }
  std::string_view Text() const {
    return common::TrimAtNulView(std::string_view(bytes_, sizeof bytes_));
  }

 private:
  char bytes_[OLAP_ALIAS_SIZE];
};

// A parent's information and alias, as read.
struct ParentRecord {
  BlankMemberInfo info;
  AliasBuffer alias;
  ParentNames Names() const { return {NameOf(info), alias.Text()}; }
  void Clear() {
    info.Clear();
    alias.Clear();
  }
};

// The parent whose information and alias were both read last without a
// failure; `handle` is 0 while there is none, and while a read is under way.
struct LastParent {
  OlapHandle handle = 0;
  ParentRecord record;
};

}  // namespace compare
