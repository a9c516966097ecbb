#include "platform/olap/outline/text_arena.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace olap {

TextArena& TextArena::operator=(TextArena&& other) noexcept {
  chunks_ = std::move(other.chunks_);
  // Moved once its writers are done: it may grow again.
  reserved_ = false;
  other.reserved_ = false;
  claimed_.store(other.claimed_.exchange(0));
  own_ = other.own_;
  other.own_ = Writer();
  return *this;
}

TextRef TextArena::Writer::Add(TextArena& arena, std::string_view text) {
  if (text.empty()) return {};
  const auto length = static_cast<uint32_t>(text.size());
  uint32_t chunk = chunk_;
  uint32_t at = used_;
  if (length > kLongestSharedText) {
    // Alone in its chunk; the writer goes on in the one it had.
    chunk = arena.ClaimChunk(length);
    at = 0;
  } else {
    if (kChunkSize - used_ < length) {
      chunk_ = arena.ClaimChunk(kChunkSize);
      used_ = 0;
    }
    chunk = chunk_;
    at = used_;
    used_ += length;
  }
  std::memcpy(arena.chunks_[chunk].get() + at, text.data(), length);
  return {chunk * kChunkSize + at, length};
}

namespace {

// Offsets are 32-bit.
constexpr size_t kMostChunks = (size_t{1} << 32) / TextArena::kChunkSize;

}  // namespace

void TextArena::ReserveForWriters(size_t bytes, size_t writers) {
  // A shared chunk is left when the next text does not fit, so it holds at
  // least kChunkSize - kLongestSharedText; a text of its own takes more than
  // kLongestSharedText; and each writer leaves its last chunk part empty.
  const size_t most = bytes / (kChunkSize - kLongestSharedText) + bytes / kLongestSharedText +
                      writers + claimed_.load() + 1;
  chunks_.resize(std::min(std::max(most, chunks_.size()), kMostChunks));
  reserved_ = true;
}

uint32_t TextArena::ClaimChunk(size_t size) {
  const uint32_t chunk = claimed_.fetch_add(1, std::memory_order_relaxed);
  if (chunk >= chunks_.size()) {
    // Only one writer adds to an arena that was not reserved: it may grow.
    if (reserved_ || chunk >= kMostChunks) {
      throw std::length_error("the texts of the outline take more than 4 GiB");
    }
    chunks_.resize(std::min(chunks_.size() * 2 + 16, kMostChunks));
  }
  chunks_[chunk] = std::make_unique_for_overwrite<char[]>(size);
  return chunk;
}

}  // namespace olap
