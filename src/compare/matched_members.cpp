/*
 * Splits a handle into a page key and a slot within the page: 0x12345 gives page 0x12, slot 0x345.
 * Adding creates pages on demand; looking up creates none.
 */
#include "src/compare/matched_members.h"

namespace compare {

const MatchedMembers::Page* MatchedMembers::FindPage(OlapHandle member) const {
  const OlapHandle page_key = member >> kPageBits;
  // The remembered page is read here but not replaced, so a lookup changes no state.
  if (last_page_ != nullptr && last_page_key_ == page_key) return last_page_;
  const auto found = pages_.find(page_key);
  return found == pages_.end() ? nullptr : found->second.get();
}

void MatchedMembers::AddEntry(OlapHandle member, bool named) {
  const OlapHandle page_key = member >> kPageBits;
  if (last_page_ == nullptr || last_page_key_ != page_key) {
    std::unique_ptr<Page>& page = pages_[page_key];
    if (!page) page = std::make_unique<Page>();
    last_page_key_ = page_key;
    last_page_ = page.get();
  }
  const size_t slot = member & (kPageSize - 1);
  // The first entry wins: one added unnamed stays unmatched even if a named one follows.
  if (last_page_->present[slot]) return;
  last_page_->present[slot] = true;
  last_page_->named[slot] = named;
  ++count_;
}

bool MatchedMembers::Matched(OlapHandle member) const {
  const Page* page = FindPage(member);
  return page != nullptr && page->named[member & (kPageSize - 1)];
}

}  // namespace compare
