// How many processors the work of this process can keep busy: those of its
// affinity mask (a `taskset` narrows it), fewer when the CPU quota of its
// control group (cgroup v2 cpu.max, a container's limit say) grants less
// time than they have. The processors the machine has say neither.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace desktop {

// Reads the whole file `path` into `content`; false when it cannot.
using FileReader = std::function<bool(const std::string& path, std::string& content)>;

// The processors a quota in the form of cpu.max ("max 100000", or
// "250000 100000": 250 ms in every 100 ms) is worth, rounded up; 0 when it
// sets no limit or cannot be read.
size_t ProcessorsOfQuota(std::string_view cpu_max);

// The cgroup v2 folder named by the content of /proc/self/cgroup (its
// "0::/path" line), below the cgroup root; empty when the process is in no
// v2 group.
std::string CgroupFolder(std::string_view self_cgroup);

// The processors usable with `affinity` processors in the mask (0: unknown,
// taken as one), in the group named by `self_cgroup`, whose quota and those
// of the groups above it, under `cgroup_root`, are read by `read`: the
// smallest of them all, and at least one.
size_t UsableProcessors(size_t affinity, std::string_view self_cgroup,
                        const std::string& cgroup_root, const FileReader& read);

// This process's, worked out once.
size_t UsableProcessors();

}  // namespace desktop
