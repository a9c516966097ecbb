/*
 * Texts are appended to the last chunk, with a new chunk when the rest of it is too short, and
 * each returned offset is the chunk's number times kChunkSize plus the position within it.
 */
#include "platform/olap/outline/text_arena.h"

#include <cstring>

namespace olap {

TextRef TextArena::Add(std::string_view text) {
  if (text.empty()) return {};
  const auto length = static_cast<uint32_t>(text.size());
  if (kChunkSize - used_in_last_chunk_ < length) {
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunkSize));
    used_in_last_chunk_ = 0;
  }
  const uint32_t chunk = static_cast<uint32_t>(chunks_.size() - 1);
  std::memcpy(chunks_.back().get() + used_in_last_chunk_, text.data(), length);
  const TextRef ref{chunk * kChunkSize + used_in_last_chunk_, length};
  used_in_last_chunk_ += length;
  return ref;
}

}  // namespace olap
