// Every text of an outline (names, aliases, formulas, ...) lives in one arena
// of large chunks, referred to by offset: a million members then cost a few
// allocations instead of millions of strings, and the arena never moves a
// text once written, so growing it never copies.
#pragma once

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
  // The longest text the arena takes; every outline text is far shorter.
  static constexpr uint32_t kChunkSize = 1u << 20;

  // `text` must be at most kChunkSize bytes long, and the arena holds at most
  // 4 GiB in all (the loader refuses files that could exceed it).
  TextRef Add(std::string_view text);
  std::string_view View(TextRef ref) const {
    if (ref.length == 0) return kEmptyText;
    return {chunks_[ref.offset / kChunkSize].get() + ref.offset % kChunkSize, ref.length};
  }

 private:
  std::vector<std::unique_ptr<char[]>> chunks_;
  uint32_t used_in_last_chunk_ = kChunkSize;
};

}  // namespace olap
