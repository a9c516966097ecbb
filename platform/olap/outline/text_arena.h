// Every text of an outline (names, aliases, formulas, ...) lives in one arena
// of large chunks, referred to by offset: a million members then cost a few
// allocations instead of millions of strings, and the arena never moves a
// text once written, so growing it never copies.
//
// Several threads may add texts at once, each through a writer of its own,
// once the arena has room for their chunks (ReserveForWriters): a writer
// claims whole chunks and fills them alone.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace olap {

// What the arena gives for an empty text: never a null pointer, so that the
// text can go wherever a C string or memcpy source is expected.
inline constexpr std::string_view kEmptyText = "";

struct TextRef {
  uint32_t offset = 0;
  uint32_t length = 0;
};

class TextArena {
 public:
  static constexpr uint32_t kChunkSize = 1u << 18;
  // A text longer than this gets a chunk of its own, of its size: a chunk
  // then never stays more than this short of full. Outline texts are
  // shorter, but for <attribute> texts, which only a hostile file makes long.
  static constexpr uint32_t kLongestSharedText = kChunkSize / 16;

  TextArena() = default;
  TextArena(TextArena&& other) noexcept { *this = std::move(other); }
  TextArena& operator=(TextArena&& other) noexcept;

  // A cache line each: writers of different threads sit side by side in a
  // table, and every text moves its writer on.
  class alignas(64) Writer {
   public:
    // The arena holds at most 4 GiB in all (the loader refuses files that
    // could exceed it).
    TextRef Add(TextArena& arena, std::string_view text);

   private:
    uint32_t chunk_ = 0;
    uint32_t used_ = kChunkSize;
  };

  // Through the arena's own writer.
  TextRef Add(std::string_view text) { return own_.Add(*this, text); }
  std::string_view View(TextRef ref) const {
    if (ref.length == 0) return kEmptyText;
    return {chunks_[ref.offset / kChunkSize].get() + ref.offset % kChunkSize, ref.length};
  }

  // Room for `writers` writers adding up to `bytes` of texts in all at once.
  void ReserveForWriters(size_t bytes, size_t writers);

 private:
  uint32_t ClaimChunk(size_t size);

  std::vector<std::unique_ptr<char[]>> chunks_;
  // Once reserved, the table of chunks never moves: writers claim from it at once.
  bool reserved_ = false;
  // Chunks claimed so far; chunks_ holds at least as many slots.
  std::atomic<uint32_t> claimed_{0};
  Writer own_;
};

}  // namespace olap
