/*
 * Splits a handle into a page key, its upper bits, and an index, its low 12 bits: 0x5003 is entry
 * 3 of page 5. Add and Item share FindPage, which remembers the last page found and leaves that
 * memory alone on a miss.
 */
#include "src/run/matched_members.h"

#include <cstdio>

namespace run {

MatchedMembers::Page* MatchedMembers::FindPage(OlapHandle member) const {
  const OlapHandle page_key = member >> kPageBits;
  if (last_page_ != nullptr && last_page_key_ == page_key) return last_page_;
  const auto found = pages_.find(page_key);
  if (found == pages_.end()) return nullptr;
  last_page_key_ = page_key;
  // Stays valid while the map grows, since each page is its own allocation.
  last_page_ = found->second.get();
  return last_page_;
}

void MatchedMembers::Add(OlapHandle member, std::string_view name) {
  Page* page = FindPage(member);
  if (page == nullptr) {
    auto& slot = pages_[member >> kPageBits];
    slot = std::make_unique<Page>();
    page = slot.get();
  }
  Entry& entry = (*page)[member & ((OlapHandle{1} << kPageBits) - 1)];
  if (entry.present) return;
  entry.present = true;
  // An offset, not a pointer, because the arena may move as it grows; for the same reason a view
  // from Item holds only until the next Add.
  entry.name_offset = static_cast<uint32_t>(names_.size());
  entry.name_length = static_cast<uint32_t>(name.size());
  names_.append(name);
  ++count_;
}

std::string_view MatchedMembers::Item(OlapHandle member) const {
  const Page* page = FindPage(member);
  if (page == nullptr) return {};
  const Entry& entry = (*page)[member & ((OlapHandle{1} << kPageBits) - 1)];
  if (!entry.present) return {};
  return std::string_view(names_).substr(entry.name_offset, entry.name_length);
}

std::string MatchedMembers::KeyText(OlapHandle member) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(member));
  return text;
}

}  // namespace run
