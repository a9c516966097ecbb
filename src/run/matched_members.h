// The members of the modified outline that the original-side pass matched,
// each with the name it had in the modified outline. Keyed by member handle
// (the handle is the key's identity; its upper-case hexadecimal text is only
// how the key is written). Built for outlines of millions of members: entries
// live in pages of consecutive handles, so that a walk in outline order, whose
// handles mostly follow one another, finds its page without a search, and the
// names share one text arena.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/olap/olap_api.h"

namespace run {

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
  static constexpr unsigned kPageBits = 12;
  struct Entry {
    uint32_t name_offset = 0;
    uint32_t name_length = 0;
    bool present = false;
  };
  using Page = std::array<Entry, size_t{1} << kPageBits>;

  Page* FindPage(OlapHandle member) const;

  std::unordered_map<OlapHandle, std::unique_ptr<Page>> pages_;
  mutable OlapHandle last_page_key_ = 0;
  mutable Page* last_page_ = nullptr;
  std::string names_;
  size_t count_ = 0;
};

}  // namespace run
