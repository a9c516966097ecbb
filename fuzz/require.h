// An invariant of a fuzz target: when it does not hold, the target says which
// and stops, so that libFuzzer keeps the input as a finding.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace fuzzing {

inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// Writes an input where the code under test reads it. A file cut short (a
// full disk) would read as another input and pass for a fault of the reader.
inline void WriteInputFile(const char* path, const void* data, size_t size) {
  FILE* file = std::fopen(path, "wb");
  Require(file != nullptr, "the harness can make its input file");
  const bool written = std::fwrite(data, 1, size, file) == size;
  Require(std::fclose(file) == 0 && written, "the harness wrote its input file whole");
}

}  // namespace fuzzing
