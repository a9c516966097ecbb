// The writes of a remote copy, made on a thread of their own.
#include "platform/olap/remote/background_writer.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/file_content.h"
#include "tests/support/temporary_folder.h"

namespace olap {
namespace {

TEST(BackgroundWriterTest, PiecesOfAnySizeReachTheFileWholeAndInOrder) {
  test_support::TemporaryFolder temp;
  desktop::FileDescriptor folder(open(temp.Path().c_str(), O_RDONLY | O_DIRECTORY));
  desktop::AtomicFileWriter writer(folder.get(), temp.Path(), "copy.otl", 0600);
  std::string sent;
  {
    BackgroundWriter background(writer);
    // Pieces as a connection hands them out, across many gathered writes.
    for (int piece = 0; sent.size() < 5 * BackgroundWriter::kPieceBytes + 17; ++piece) {
      const std::string data(1 + piece % 4093, static_cast<char>('a' + piece % 26));
      sent += data;
      ASSERT_TRUE(background.Write(data));
    }
    ASSERT_TRUE(background.Finish());
  }
  ASSERT_TRUE(writer.Commit()) << writer.Error();
  EXPECT_EQ(test_support::FileContent(temp.Path() / "copy.otl"), sent);
}

TEST(BackgroundWriterTest, AFailedWriteStopsTheCopy) {
  test_support::TemporaryFolder temp;
  // A file where the folder should be: the writer cannot make its file.
  const std::string file = temp.Write("not-a-folder", "");
  desktop::FileDescriptor not_a_folder(open(file.c_str(), O_RDONLY));
  desktop::AtomicFileWriter writer(not_a_folder.get(), file, "copy.otl", 0600);
  BackgroundWriter background(writer);
  const std::string piece(BackgroundWriter::kPieceBytes, 'x');
  bool refused = false;
  for (int tried = 0; tried < 100 && !refused; ++tried) refused = !background.Write(piece);
  EXPECT_TRUE(refused) << "the gathering side learns of the failure";
  EXPECT_FALSE(background.Finish());
  EXPECT_FALSE(writer.Error().empty());
}

}  // namespace
}  // namespace olap
