// The members of the modified outline that the original-side pass matched.
// Keyed by member handle (the handle is the key's identity; its upper-case
// hexadecimal text is only how the key is written). Of the item, the name
// the member had in the modified outline, only whether it is empty is ever
// read, so that is all that is kept: two bits a member, in pages of
// consecutive handles, so that a walk in outline order, whose handles mostly
// follow one another, finds its page without a search.
//
// Reading is safe from several threads at once while nothing is added.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "platform/olap/olap_api.h"

namespace compare {

class MatchedMembers {
 public:
  // Adds the entry; when the key is present already the first item stays.
  void Add(OlapHandle member, std::string_view name) { AddEntry(member, !name.empty()); }
  // The same, with only what is kept of the name: whether it is empty.
  void AddEntry(OlapHandle member, bool named);
  // Whether the item recorded under the key is a non-empty name; false when
  // the key is absent.
  bool Matched(OlapHandle member) const;
  size_t Count() const { return count_; }

 private:
  static constexpr unsigned kPageBits = 12;
  static constexpr size_t kPageSize = size_t{1} << kPageBits;
  struct Page {
    std::bitset<kPageSize> present;
    std::bitset<kPageSize> named;
  };

  const Page* FindPage(OlapHandle member) const;

  std::unordered_map<OlapHandle, std::unique_ptr<Page>> pages_;
  // The page added to last: entries come mostly in handle order.
  OlapHandle last_page_key_ = 0;
  Page* last_page_ = nullptr;
  size_t count_ = 0;
};

}  // namespace compare
