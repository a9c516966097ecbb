// The service's log lines: one per event, whatever the clients send.
#include "platform/olap/service/event_log.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/file_descriptor.h"
#include "tests/support/file_content.h"
#include "tests/support/temporary_folder.h"

namespace olap {
namespace {

using ::testing::MatchesRegex;

TEST(EventLogTest, ValuesFromClientsCannotBreakTheLine) {
  EXPECT_EQ(LogQuoted("alice"), "\"alice\"");
  EXPECT_EQ(LogQuoted("a\"b\\c"), "\"a\\\"b\\\\c\"");
  // Control bytes become \x and two hex digits. The line break turns into \x0a, so the forged
  // "login outcome=ok" stays inside the quotes of one value.
  EXPECT_EQ(LogQuoted("evil\nlogin outcome=ok\r\x7f"), "\"evil\\x0alogin outcome=ok\\x0d\\x7f\"");
  // Bytes above 0x7f pass unchanged, which keeps UTF-8 names readable.
  EXPECT_EQ(LogQuoted("Müller"), "\"Müller\"");
}

TEST(EventLogTest, WritesOneWholeLinePerEventWithTheTimeWhenAsked) {
  test_support::TemporaryFolder folder;
  const std::string file = folder / "log";
  desktop::FileDescriptor fd(open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600));
  EventLog timed(fd.get(), true);
  // The false leaves the address without quotes, and a field with an empty value is left out: the
  // expected line ends after the address, with no reason.
  timed.Write("login", {{"user", "alice"}, {"address", "127.0.0.1", false}, {"reason", ""}});
  EXPECT_THAT(test_support::FileContent(file),
              MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}Z login user=\"alice\" "
                           "address=127.0.0.1\n"));

  // This log shares the file with the first one, whose line is skipped before counting.
  EventLog plain(fd.get(), false);
  std::vector<std::thread> writers;
  // Eight writers of 200 lines each make the 1600 lines expected below.
  for (int writer = 0; writer < 8; ++writer) {
    writers.emplace_back([&] {
      for (int line = 0; line < 200; ++line) plain.Write("copy", {{"user", std::string(500, 'u')}});
    });
  }
  for (std::thread& writer : writers) writer.join();
  std::istringstream lines(test_support::FileContent(file));
  std::string line;
  std::getline(lines, line);
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    ASSERT_EQ(line, "copy user=\"" + std::string(500, 'u') + "\"") << "lines never mix";
  }
  EXPECT_EQ(count, 1600);
}

}  // namespace
}  // namespace olap
