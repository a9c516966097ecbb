/*
 * Stores what the visits of a range write as a stream of 32-bit words, with all texts joined in
 * one string, and plays it back into a direct scope. Nothing marks where an event or a text ends:
 * Replay must consume exactly the words and lengths that WriteRow, StartDimensionSheet and
 * RecordMatch pushed, in the same order, so a change to one side needs the same change to the
 * other.
 */
#include "src/compare/range_recording.h"

#include <stdexcept>

#include "src/compare/row_limit.h"

namespace compare {
namespace {

// A length takes one word of the stream. If it were cut to 32 bits, every later text would be read
// from the wrong place, so an oversized text throws instead, which makes the shared pass fail.
uint32_t Length(std::string_view text) {
  if (text.size() > UINT32_MAX) throw std::length_error("a text of the report is too long");
  return static_cast<uint32_t>(text.size());
}

}  // namespace

// The base class only binds the reference to last_status_, which is initialised after it. Each
// range so keeps a status of its own.
RangeRecording::RangeRecording(const PassHandles& handles, SharedOccurrenceChains& shared_chains,
                               const MatchedMembers& matched)
    : PassScope(handles, last_status_, shared_chains, matched) {}

void RangeRecording::EndVisit() {
  if (visit_wrote_) return;
  // Consecutive silent visits share one word: three of them give 3 << 4 = 48. The flag is needed
  // because the last word may be a length or a handle rather than an event, and a full count
  // starts a new word instead of overflowing.
  if (empty_visits_last_ && (events_.back() >> kDetailShift) < kMostEmptyVisits) {
    events_.back() += 1u << kDetailShift;
    return;
  }
  events_.push_back(kEmptyVisits | (1u << kDetailShift));
  empty_visits_last_ = true;
}

// The first event of a visit carries kStartsVisit. A row with a property and a new value that
// opens a visit is 1 | 8 | (5 << 4) = 89.
void RangeRecording::Begin(Kind kind, uint32_t detail) {
  uint32_t word = kind | (detail << kDetailShift);
  if (!visit_wrote_) word |= kStartsVisit;
  visit_wrote_ = true;
  empty_visits_last_ = false;
  events_.push_back(word);
}

void RangeRecording::AddText(std::string_view text) {
  events_.push_back(Length(text));
  texts_.append(text);
}

void RangeRecording::AddField(const std::optional<std::string>& field) {
  // An absent field pushes nothing and is known by its missing detail bit, while a present but
  // empty one pushes the length 0, so the replay can tell them apart.
  if (field) AddText(*field);
}

void RangeRecording::WriteRow(std::string_view label, const ChangeEntry& entry) {
  Begin(kRow, (entry.property ? kHasProperty : 0u) | (entry.old_value ? kHasOldValue : 0u) |
                  (entry.new_value ? kHasNewValue : 0u));
  AddText(label);
  AddText(entry.text);
  AddText(entry.kind);
  AddField(entry.property);
  AddField(entry.old_value);
  AddField(entry.new_value);
}

void RangeRecording::StartDimensionSheet(const SheetStart& start) {
  Begin(kSheet, start.pass == Pass::kModified ? kModifiedPass : 0u);
  AddText(start.dimension_name);
  AddText(start.matched_name);
}

void RangeRecording::RecordMatch(OlapHandle modified_member, bool named) {
  Begin(kMatch, named ? 1 : 0);
  events_.push_back(modified_member);
}

bool RangeRecording::Replay(DirectScope& target, ReplayState& state) const {
  const auto visit_allowed = [&](uint64_t visits) {
    // The sink is asked again only after a row or sheet start. The flag lives in the state, so a
    // row that ends one range is still checked before the first visit of the next. A refused visit
    // is not counted.
    if (state.row_may_have_moved) {
      state.row_may_have_moved = false;
      if (RowLimitPassed(target.sink())) return false;
    }
    state.visits += visits;
    return true;
  };
  size_t text = 0;
  const auto next_text = [&](size_t& event) {
    const uint32_t length = events_[event++];
    const std::string_view piece = std::string_view(texts_).substr(text, length);
    text += length;
    return piece;
  };
  const auto next_field = [&](size_t& event, bool present) -> std::optional<std::string> {
    if (!present) return std::nullopt;
    return std::string(next_text(event));
  };
  for (size_t at = 0; at < events_.size();) {
    const uint32_t word = events_[at++];
    const uint32_t detail = word >> kDetailShift;
    const Kind kind = static_cast<Kind>(word & kKindMask);
    if (kind == kEmptyVisits) {
      // Visits that write nothing leave the active row where it is: only the
      // first of them can find the limit passed.
      if (!visit_allowed(detail)) return false;
      continue;
    }
    // Later events of the same visit skip the check, so a visit once begun is replayed whole.
    if ((word & kStartsVisit) != 0 && !visit_allowed(1)) return false;
    switch (kind) {
      case kRow: {
        const std::string_view label = next_text(at);
        ChangeEntry entry;
        entry.text = next_text(at);
        entry.kind = next_text(at);
        entry.property = next_field(at, (detail & kHasProperty) != 0);
        entry.old_value = next_field(at, (detail & kHasOldValue) != 0);
        entry.new_value = next_field(at, (detail & kHasNewValue) != 0);
        state.row_may_have_moved = true;
        target.WriteRow(label, entry);
        break;
      }
      case kSheet: {
        const std::string_view name = next_text(at);
        const std::string_view matched_name = next_text(at);
        const Pass pass = (detail & kModifiedPass) != 0 ? Pass::kModified : Pass::kOriginal;
        state.row_may_have_moved = true;
        target.StartDimensionSheet({name, pass, matched_name});
        break;
      }
      case kMatch:
        target.RecordMatch(events_[at++], detail != 0);
        break;
      case kEmptyVisits:
        break;
    }
  }
  return true;
}

}  // namespace compare
