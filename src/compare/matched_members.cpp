#include "src/compare/matched_members.h"

#include <cstdio>

namespace compare {
namespace {

size_t Spread(OlapHandle key) {
  uint64_t x = key;
  x *= 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(x >> 32);
}

}  // namespace

size_t MatchedMembers::FindSlot(OlapHandle member) const {
  const size_t mask = slots_.size() - 1;
  size_t index = Spread(member) & mask;
  while (slots_[index].key != 0 && slots_[index].key != member) index = (index + 1) & mask;
  return index;
}

void MatchedMembers::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
  for (const Slot& slot : old) {
    if (slot.key != 0) slots_[FindSlot(slot.key)] = slot;
  }
}

void MatchedMembers::Add(OlapHandle member, std::string_view name) {
  if (member == 0) return;
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  Slot& slot = slots_[FindSlot(member)];
  if (slot.key != 0) return;
  slot.key = member;
  slot.name_offset = static_cast<uint32_t>(names_.size());
  slot.name_length = static_cast<uint32_t>(name.size());
  names_.append(name);
  ++count_;
}

std::string_view MatchedMembers::Item(OlapHandle member) const {
  if (member == 0 || slots_.empty()) return {};
  const Slot& slot = slots_[FindSlot(member)];
  if (slot.key == 0) return {};
  return std::string_view(names_).substr(slot.name_offset, slot.name_length);
}

std::string MatchedMembers::KeyText(OlapHandle member) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(member));
  return text;
}

}  // namespace compare
