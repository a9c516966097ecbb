/*
 * Works out how many processors the process may use: the affinity count, lowered to the smallest
 * CPU quota found from its cgroup up to the root. The UsableProcessors without arguments gathers
 * the system's data and passes it to the one with arguments, which reads files only through the
 * reader it is given.
 */
#include "platform/desktop/usable_processors.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <memory>

#include "platform/desktop/whole_file.h"

namespace desktop {
namespace {

// Reads an unsigned decimal number that fills `text`.
bool ParseNumber(std::string_view text, uint64_t& number) {
  // from_chars takes no sign or blank and reports overflow, so anything but plain digits that fit
  // is refused.
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  return error == std::errc() && stop == end && !text.empty();
}

// The processors in the calling thread's affinity mask, which a new thread
// inherits; 0 when the system does not say. The mask grows until it holds
// every processor the kernel knows of.
size_t AffinityProcessors() {
  for (size_t processors = 1024; processors <= (size_t{1} << 20); processors *= 2) {
    const size_t bytes = CPU_ALLOC_SIZE(processors);
    const auto free_mask = [](cpu_set_t* set) { CPU_FREE(set); };
    const std::unique_ptr<cpu_set_t, decltype(free_mask)> mask(CPU_ALLOC(processors), free_mask);
    if (mask == nullptr) return 0;
    CPU_ZERO_S(bytes, mask.get());
    if (sched_getaffinity(0, bytes, mask.get()) == 0) {
      return static_cast<size_t>(CPU_COUNT_S(bytes, mask.get()));
    }
    // EINVAL is the answer to a mask too small for the kernel, so only then is a doubled one
    // tried.
    if (errno != EINVAL) return 0;
  }
  return 0;
}

}  // namespace

size_t ProcessorsOfQuota(std::string_view cpu_max) {
  while (!cpu_max.empty() && (cpu_max.back() == '\n' || cpu_max.back() == ' ')) {
    cpu_max.remove_suffix(1);
  }
  const size_t space = cpu_max.find(' ');
  if (space == std::string_view::npos) return 0;
  uint64_t quota = 0;
  uint64_t period = 0;
  // A group without a limit reads "max 100000", whose first word is no number; 0 then stands for
  // no limit.
  if (!ParseNumber(cpu_max.substr(0, space), quota) ||
      !ParseNumber(cpu_max.substr(space + 1), period) || period == 0 || quota == 0) {
    return 0;
  }
  // Rounded up: 150000 in a period of 100000 gives 1 + 1 = 2, and a quota below one period still
  // gives 1.
  return static_cast<size_t>(quota / period + (quota % period != 0 ? 1 : 0));
}

std::string CgroupFolder(std::string_view self_cgroup) {
  while (!self_cgroup.empty()) {
    const size_t end = self_cgroup.find('\n');
    const std::string_view line = self_cgroup.substr(0, end);
    // Dropping "0::" keeps the slash: 0::/a/b gives /a/b.
    if (line.starts_with("0::/")) return std::string(line.substr(3));
    if (end == std::string_view::npos) break;
    self_cgroup.remove_prefix(end + 1);
  }
  return std::string();
}

size_t UsableProcessors(size_t affinity, std::string_view self_cgroup,
                        const std::string& cgroup_root, const FileReader& read) {
  size_t usable = std::max<size_t>(affinity, 1);
  std::string folder = CgroupFolder(self_cgroup);
  if (folder.empty()) return usable;
  // A group may run no more than any group above it allows.
  std::string content;
  for (;;) {
    content.clear();
    if (read(cgroup_root + (folder == "/" ? "" : folder) + "/cpu.max", content)) {
      if (const size_t quota = ProcessorsOfQuota(content)) usable = std::min(usable, quota);
    }
    if (folder == "/") break;
    const size_t slash = folder.rfind('/');
    // /a/b becomes /a, then /, whose slash is kept so that the root is read before the loop ends.
    folder.resize(slash == 0 ? 1 : slash);
  }
  return usable;
}

size_t UsableProcessors() {
  // Worked out on the first call, from the affinity of the calling thread; later changes are not
  // seen.
  static const size_t usable = [] {
    const FileReader read = [](const std::string& path, std::string& content) {
      return ReadWholeFile(path, content) == 0;
    };
    std::string self_cgroup;
    if (!read("/proc/self/cgroup", self_cgroup)) self_cgroup.clear();
    return UsableProcessors(AffinityProcessors(), self_cgroup, "/sys/fs/cgroup", read);
  }();
  return usable;
}

}  // namespace desktop
