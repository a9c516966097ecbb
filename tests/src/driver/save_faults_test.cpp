// The built program saving its report while the disk fails it: a file-size
// limit, a write that fails with an I/O error, a full file system, a file
// system out of inodes, each at a sweep of points. Every run either fails
// with the earlier report intact and nothing beside it, or leaves the whole
// report; never status 0 with less.
//
// The sweeps are coarse by default, so that they stay quick; with
// OUTLINE_DELTA_SWEEP_POINTS set, each takes that many points
// (bench/save_fault_sweep runs them so). Each prints what its runs gave.
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/src/driver/driver_sandbox.h"
#include "tests/src/driver/program_runner.h"
#include "tests/support/report_contents.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(BUILD_DIR) + "/outline-delta";
const std::string kStrace = "/usr/bin/strace";
const std::string kEarlier = "the earlier report, which a failed save leaves as it was";

size_t SweepPoints(size_t coarse) {
  const char* points = std::getenv("OUTLINE_DELTA_SWEEP_POINTS");
  return points != nullptr && std::atoi(points) > 0 ? static_cast<size_t>(std::atoi(points))
                                                    : coarse;
}

// `count` points spread evenly over [first, last].
std::vector<uint64_t> Sweep(uint64_t first, uint64_t last, size_t count) {
  std::vector<uint64_t> points;
  for (size_t i = 0; i < count; ++i) {
    points.push_back(count == 1 ? first : first + (last - first) * i / (count - 1));
  }
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

class SaveFaultSweep : public testing::Test {
 protected:
  // Two sheets of 6,000 rows, 2.2 MB of sheet XML that compresses to 142 kB:
  // a full disk, a size limit or a failed write can cut the library's
  // temporary files, while the file that replaces the report would still
  // fit.
  void SetUp() override {
    sandbox_.WriteRenamedPair(2, 3000);
    const ProgramResult clean = RunProgram(sandbox_.Dir(), kProgram, Arguments(Reference()));
    ASSERT_EQ(clean.status, 0) << clean.err;
    whole_ = test_support::ReadSavedWorkbook(Reference());
    reference_size_ = fs::file_size(Reference());
  }

  std::string Reference() const { return sandbox_.Dir() / "reference.xlsx"; }

  std::vector<std::string> Arguments(const std::string& report) const {
    return {
        "-1", sandbox_.Dir() / "original.otl", "-2", sandbox_.Dir() / "modified.otl", "-o", report,
        "-q"};
  }

  // Saves into `folder` over an earlier report, the program started as
  // `program` and `prefix` say; checks what the run left and counts it.
  void SaveOver(const std::string& folder, const std::string& point, const std::string& program,
                std::vector<std::string> prefix,
                const std::map<std::string, std::optional<std::string>>& environment = {}) {
    const std::string report = folder + "/report.xlsx";
    std::ofstream(report, std::ios::binary | std::ios::trunc) << kEarlier;
    std::vector<std::string> arguments = std::move(prefix);
    for (std::string& argument : Arguments(report)) arguments.push_back(std::move(argument));
    const ProgramResult result = RunProgram(sandbox_.Dir(), program, arguments, environment);
    ++runs_;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) {
      left.push_back(entry.path().filename());
    }
    const bool nothing_beside = left == std::vector<std::string>{"report.xlsx"};
    EXPECT_TRUE(nothing_beside) << point << ": left beside the report: " << left.size() - 1;
    if (result.status == 0) {
      bool whole = false;
      try {
        whole = test_support::ReadSavedWorkbook(report) == whole_;
      } catch (const std::runtime_error&) {
        // Not even a workbook that can be read.
      }
      EXPECT_TRUE(whole) << point << ": saved less than the whole report";
      if (whole && nothing_beside) ++whole_reports_;
      return;
    }
    const bool one_line = std::count(result.err.begin(), result.err.end(), '\n') == 1 &&
                          result.err.rfind("outline-delta: cannot save the report", 0) == 0;
    const bool intact = test_support::FileContent(report) == kEarlier;
    EXPECT_EQ(result.status, 1) << point << ": " << result.err;
    EXPECT_TRUE(one_line) << point << ": " << result.err;
    EXPECT_TRUE(intact) << point << ": the earlier report went";
    if (result.status == 1 && one_line && intact && nothing_beside) ++failed_runs_;
  }

  void Tell(const std::string& sweep) {
    std::cout << sweep << ": " << runs_ << " runs, " << failed_runs_
              << " failed with the earlier report intact, " << whole_reports_
              << " saved the whole report, " << runs_ - failed_runs_ - whole_reports_
              << " ended otherwise\n";
  }

  DriverSandbox sandbox_;
  std::vector<test_support::ReportSheet> whole_;
  uintmax_t reference_size_ = 0;
  int runs_ = 0;
  int failed_runs_ = 0;
  int whole_reports_ = 0;
};

TEST_F(SaveFaultSweep, UnderAFileSizeLimit) {
  const std::string folder = sandbox_.Dir() / "out";
  fs::create_directory(folder);
  const uint64_t largest = 12 * reference_size_;
  for (const uint64_t limit : Sweep(reference_size_ / 4, largest, SweepPoints(8))) {
    SaveOver(folder, "limit " + std::to_string(limit), "/usr/bin/prlimit",
             {"--fsize=" + std::to_string(limit), kProgram});
  }
  Tell("file-size limit from a quarter of the report to 12 times its size");
  EXPECT_GT(failed_runs_, 0);
  EXPECT_GT(whole_reports_, 0);
}

// Leak checking stops the traced program's threads by tracing them, which a
// program traced already cannot allow.
std::map<std::string, std::optional<std::string>> TraceableEnvironment() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return {{"ASAN_OPTIONS", std::string(options != nullptr ? options : "") + ":detect_leaks=0"}};
}

// The k-th write of the whole run fails with EIO, for k over all its writes.
TEST_F(SaveFaultSweep, WithAnInputOutputErrorAtAnyWrite) {
  if (access(kStrace.c_str(), X_OK) != 0) GTEST_SKIP() << "strace is not installed";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' runtime makes writes of its own, and ends the program when "
                  "one of them fails";
#endif
  const std::string folder = sandbox_.Dir() / "out";
  fs::create_directory(folder);
  const std::string counted = sandbox_.Dir() / "writes.txt";
  std::vector<std::string> count = {"-f", "-e", "trace=write", "-o", counted, kProgram};
  for (std::string& argument : Arguments(folder + "/report.xlsx")) count.push_back(argument);
  ASSERT_EQ(RunProgram(sandbox_.Dir(), kStrace, count, TraceableEnvironment()).status, 0);
  // A call that another thread's interrupts is shown on two lines, the
  // second of which ("<... write resumed>") does not name it again.
  std::istringstream trace(test_support::FileContent(counted));
  uint64_t writes = 0;
  for (std::string line; std::getline(trace, line);) {
    if (line.find(" write(") != std::string::npos) ++writes;
  }
  ASSERT_GT(writes, 10u);
  for (const uint64_t nth : Sweep(1, writes, SweepPoints(12))) {
    SaveOver(folder, "write " + std::to_string(nth), kStrace,
             {"-f", "-o", "/dev/null", "-e", "trace=write", "-e",
              "inject=write:error=EIO:when=" + std::to_string(nth), kProgram},
             TraceableEnvironment());
  }
  Tell("EIO at the k-th of " + std::to_string(writes) + " writes");
  EXPECT_GT(failed_runs_, 0);
}

// A file system of its own for the report, full at a sweep of sizes or out
// of inodes: only root may make one.
class FullFileSystemSweep : public SaveFaultSweep {
 protected:
  void TearDown() override {
    if (mounted_) umount2(mount_point_.c_str(), MNT_DETACH);
  }

  // Mounts a file system of `options` on a folder of the sandbox; false,
  // with the reason given to GTEST_SKIP, where none can be mounted.
  bool Mount(const std::string& options) {
    if (mounted_) umount2(mount_point_.c_str(), MNT_DETACH);
    mounted_ = false;
    fs::create_directories(mount_point_);
    if (::mount("tmpfs", mount_point_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) !=
        0) {
      return false;
    }
    mounted_ = true;
    return true;
  }

  const std::string mount_point_ = sandbox_.Dir() / "small";
  bool mounted_ = false;
};

TEST_F(FullFileSystemSweep, WhenTheFileSystemIsFull) {
  if (!Mount("size=1m")) GTEST_SKIP() << "only root may mount the small file system";
  const uint64_t largest = 40 * reference_size_;
  for (const uint64_t size : Sweep(reference_size_, largest, SweepPoints(8))) {
    ASSERT_TRUE(Mount("size=" + std::to_string(size)));
    SaveOver(mount_point_, "size " + std::to_string(size), kProgram, {});
  }
  Tell("file system of 1 to 40 times the report's size");
  EXPECT_GT(failed_runs_, 0);
  EXPECT_GT(whole_reports_, 0);
}

// The library's temporary files find no inode in the report's file system:
// the save fails there rather than make them elsewhere.
TEST_F(FullFileSystemSweep, WhenTheFileSystemHasNoInodeLeft) {
  for (const int inodes : {3, 4, 5, 6}) {
    if (!Mount("size=64m,nr_inodes=" + std::to_string(inodes))) {
      GTEST_SKIP() << "only root may mount the small file system";
    }
    SaveOver(mount_point_, std::to_string(inodes) + " inodes", kProgram, {});
  }
  Tell("file system of 3 to 6 inodes");
  EXPECT_EQ(whole_reports_, 0);
}

}  // namespace
