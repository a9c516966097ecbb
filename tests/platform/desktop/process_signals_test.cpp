/*
 * Forks children that are ended by a signal or hit a file size limit while they replace a file,
 * and checks from the parent that no temporary file is left. StartWriter is the child's part for
 * both kinds of test; PrepareProcessSignals runs only in children, so the test program keeps its
 * own signal handling. A pipe tells the parent when the partial file is there, and waitpid tells
 * how the child ended.
 */
#include "platform/desktop/process_signals.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/desktop/atomic_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temporary_folder.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

// A child process that prepares its signals, starts replacing a file in
// `folder` and then either waits to be ended (the parent is told through
// `ready`) or, with `size_limit`, writes past that limit and exits with 0
// when the write failed as on a full disk.
pid_t StartWriter(const fs::path& folder, Staging staging, int ready, rlim_t size_limit = 0) {
  // The parent leaves here with the child's pid. All that follows runs in the child, which ends
  // with _exit so that it never returns into the test framework.
  const pid_t child = fork();
  if (child != 0) return child;
  PrepareProcessSignals();
  FileDescriptor open_folder(open(folder.c_str(), O_RDONLY | O_DIRECTORY));
  if (size_limit > 0) {
    // SIGXFSZ is left as PrepareProcessSignals set it: that is what is tried.
    const test_support::FileSizeLimit limit(size_limit,
                                            test_support::FileSizeLimit::Signal::kAsItIs);
    bool failed_as_on_a_full_disk = false;
    {
      AtomicFileWriter writer(open_folder.get(), folder.string(), "report.xlsx", std::nullopt,
                              staging);
      // Twice the limit cannot fit: with 4096 the child tries to write 8192 bytes.
      failed_as_on_a_full_disk =
          !writer.Write(std::string(2 * size_limit, 'x')) && writer.ErrorNumber() == EFBIG;
    }
    // The writer's scope is closed before this line because _exit runs no destructors, and the
    // parent looks for leftovers.
    _exit(failed_as_on_a_full_disk ? 0 : 1);
  }
  AtomicFileWriter writer(open_folder.get(), folder.string(), "report.xlsx", std::nullopt, staging);
  writer.Write("partial");
  (void)!write(ready, "r", 1);
  // The writer is still alive and unfinished here, so its destructor cannot be what removes the
  // file when the signal ends the process. If pause() returns after all, the exit code 1 shows
  // that the signal did not end the child.
  pause();
  _exit(1);
}

struct SignalCase {
  std::string label;
  int signal_number;
  Staging staging;
};

class EndedBySignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndedBySignal, RemovesTheTemporaryFilesAndEndsAsTheSignalAsks) {
  test_support::TemporaryFolder folder;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = StartWriter(folder.Path(), GetParam().staging, ready[1]);
  // Without the parent's own write end, read returns 0 instead of waiting for ever when the child
  // dies before it reports.
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  EXPECT_FALSE(folder.Entries().empty()) << "the temporary file is there before the signal";

  kill(child, GetParam().signal_number);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // An exit after the cleanup is not enough: the parent must see the signal itself as the cause of
  // death.
  ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), GetParam().signal_number);
  EXPECT_TRUE(folder.Entries().empty()) << *folder.Entries().begin();
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EndedBySignal,
    ::testing::Values(SignalCase{"interrupt", SIGINT, Staging::kPrivateFolder},
                      SignalCase{"terminate", SIGTERM, Staging::kPrivateFolder},
                      SignalCase{"hang_up", SIGHUP, Staging::kPrivateFolder},
                      SignalCase{"terminate_beside_target", SIGTERM, Staging::kBesideTarget}),
    [](const auto& info) { return info.param.label; });

TEST(FileSizeLimit, FailsTheWriteAsAFullDiskWouldAndLeavesNothing) {
  test_support::TemporaryFolder folder;
  for (const Staging staging : {Staging::kBesideTarget, Staging::kPrivateFolder}) {
    // With a size limit the child comes to its own end and never uses the ready descriptor, so -1
    // will do.
    const pid_t child = StartWriter(folder.Path(), staging, -1, 4096);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail with EFBIG";
    EXPECT_TRUE(folder.Entries().empty());
  }
}

TEST(SignalsInheritedAsIgnored, StayIgnored) {
  const pid_t child = fork();
  if (child == 0) {
    // Set before PrepareProcessSignals, as if inherited from the parent. Were it replaced by a
    // handler or the default, the raise below could end the child by the signal.
    std::signal(SIGHUP, SIG_IGN);
    PrepareProcessSignals();
    raise(SIGHUP);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "as nohup asks, a hang-up does not end the process";
}

}  // namespace
}  // namespace desktop
