// Reading a large outline file in parts on several threads: the file is cut
// before start tags of members, each part is read from the file into a
// buffer of its thread's and read by a builder of its own, and the builders
// are joined. Memory holds a few parts of the file at a time, never all of it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/olap/outline/builder.h"

namespace olap {

// The length of the parts a file of `size` bytes is cut into for `threads`
// threads; 0 when it is too small to cut. One thread reads parts too, for
// the memory they take: a few parts at a time instead of the whole file.
size_t PartLengthFor(size_t size, size_t threads);

// The builders of a file's parts, in document order, and the arenas they
// share their texts in: what the join takes.
struct PartsRead {
  std::vector<std::unique_ptr<OutlineBuilder>> builders;
  TextArena texts;
  TextArena scratch;
};

// Reads the file in parts of about `part_length` bytes on `threads` threads;
// false when the file changed while it was read, when it gave fewer than two
// parts, or when any part broke a rule.
bool ReadParts(int file, size_t size, size_t threads, size_t part_length, PartsRead& read);

// The joined builder of the file, cut into parts of about `part_length`
// bytes, ready for Finish; null when the file changed while it was read, or
// when any part broke a rule or the parts do not join: the whole file, read
// at once, then tells.
std::unique_ptr<OutlineBuilder> ReadInParts(int file, size_t size, size_t threads,
                                            size_t part_length);

}  // namespace olap
