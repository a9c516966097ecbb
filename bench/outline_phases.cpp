// The phases of opening outline files, timed one after the other as the
// batch run opens them: reading, parsing and building the parts, joining
// them, and finishing (shared members, attributes and the name and alias
// indexes). bench/phases runs it under taskset for each count of cores.
//
//   outline_phases FILE...     one line per file and one for their sum:
//                              threads, milliseconds of each phase
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/olap/outline/builder.h"
#include "platform/olap/outline/parallel.h"
#include "platform/olap/outline/parallel_read.h"

namespace {

struct Phases {
  double read = 0;
  double join = 0;
  double finish = 0;
};

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

bool Open(const char* path, size_t threads, Phases& phases,
          std::vector<std::unique_ptr<olap::Outline>>& outlines) {
  const int file = open(path, O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (file < 0 || fstat(file, &status) != 0) return false;
  const auto size = static_cast<size_t>(status.st_size);
  const size_t part_length = olap::PartLengthFor(size, threads);
  auto start = std::chrono::steady_clock::now();
  olap::PartsRead parts;
  const bool read = part_length != 0 && olap::ReadParts(file, size, threads, part_length, parts);
  close(file);
  if (!read) return false;
  phases.read = MillisecondsSince(start);
  start = std::chrono::steady_clock::now();
  std::unique_ptr<olap::OutlineBuilder> joined = olap::OutlineBuilder::Join(
      std::move(parts.builders), std::move(parts.texts), std::move(parts.scratch));
  phases.join = MillisecondsSince(start);
  if (joined == nullptr) return false;
  start = std::chrono::steady_clock::now();
  const bool finished = joined->Finish();
  phases.finish = MillisecondsSince(start);
  outlines.push_back(joined->TakeOutline());
  return finished;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t threads = olap::WorkingThreads();
  Phases sum;
  // The outlines stay open together, as in a comparison.
  std::vector<std::unique_ptr<olap::Outline>> outlines;
  for (int i = 1; i < argc; ++i) {
    Phases phases;
    if (!Open(argv[i], threads, phases, outlines)) {
      std::fprintf(stderr, "%s: not read in parts\n", argv[i]);
      return 1;
    }
    malloc_trim(0);
    std::printf("%s threads %zu read %.1f join %.1f finish %.1f\n", argv[i], threads, phases.read,
                phases.join, phases.finish);
    sum.read += phases.read;
    sum.join += phases.join;
    sum.finish += phases.finish;
  }
  std::printf("all threads %zu read %.1f join %.1f finish %.1f\n", threads, sum.read, sum.join,
              sum.finish);
  return 0;
}
