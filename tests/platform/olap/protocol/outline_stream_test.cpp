// The outline's stream: what the client takes for a whole copy, and what not.
#include "platform/olap/protocol/outline_stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace olap {
namespace {

using ::testing::HasSubstr;

// Builds streams of an outline followed by its checksum and feeds them to OutlineReceiver, which
// hands the outline's bytes to a callback and gives its verdict in Finish. The checksum is
// appended as raw digest bytes, not as hexadecimal text. The tests vary the size of the pieces,
// cut or alter the stream and let the callback fail; the last one covers ParseOutlineSize.
std::string Checksum(std::string_view outline) {
  OutlineDigest digest;
  digest.Add(outline);
  const OutlineChecksum checksum = digest.Finish();
  return std::string(reinterpret_cast<const char*>(checksum.data()), checksum.size());
}

// Feeds `stream` to a receiver in pieces of `piece` bytes.
bool Receive(uint64_t size, const std::string& stream, size_t piece, std::string& written,
             std::string& error) {
  OutlineReceiver receiver(size, [&](std::string_view data) {
    written += data;
    return true;
  });
  for (size_t at = 0; at < stream.size(); at += piece) {
    // A refusal ends the feeding, but Finish is still called, since it supplies the reason.
    if (!receiver.Receive(std::string_view(stream).substr(at, piece))) break;
  }
  return receiver.Finish(error);
}

TEST(OutlineStreamTest, AWholeCopyIsTakenInPiecesOfAnySize) {
  const std::string outline = "<outline>" + std::string(10000, 'm') + "</outline>";
  // Pieces of one byte split the checksum as well, while 1 << 20 exceeds the whole stream, so that
  // outline and checksum arrive in a single piece.
  for (size_t piece : {size_t{1}, size_t{7}, size_t{32}, size_t{4096}, size_t{1} << 20}) {
    std::string written;
    std::string error;
    EXPECT_TRUE(Receive(outline.size(), outline + Checksum(outline), piece, written, error))
        << piece << ": " << error;
    EXPECT_EQ(written, outline);
  }
  std::string written;
  std::string error;
  EXPECT_TRUE(Receive(0, Checksum(""), 5, written, error)) << "an empty outline: " << error;
}

TEST(OutlineStreamTest, ACopyCutShortDamagedOrTooLongIsRefused) {
  const std::string outline = "<outline>members</outline>";
  const std::string whole = outline + Checksum(outline);
  std::string damaged = whole;
  // Flips the lowest bit of the 't', which makes it a 'u'. The length stays the same, so only the
  // checksum can tell.
  damaged[3] ^= 1;
  const std::pair<std::string, const char*> refused[] = {
      {whole.substr(0, 5), "cut short after 5 of 26 bytes"},
      {outline, "cut short before its checksum"},
      {whole.substr(0, whole.size() - 1), "cut short before its checksum"},
      {damaged, "checksum does not match"},
      {whole + "x", "more arrived than the outline's 26 bytes"},
  };
  for (const auto& [stream, why] : refused) {
    std::string written;
    std::string error;
    EXPECT_FALSE(Receive(outline.size(), stream, 4, written, error)) << why;
    EXPECT_THAT(error, HasSubstr(why));
  }
}

TEST(OutlineStreamTest, AFailedWriteStopsTheReceiver) {
  int writes = 0;
  // The callback succeeds once and fails on its second call. The third piece must not reach it, so
  // the count stays at 2 although all 10 announced bytes were offered.
  OutlineReceiver receiver(10, [&](std::string_view) { return ++writes < 2; });
  EXPECT_TRUE(receiver.Receive("abc"));
  EXPECT_FALSE(receiver.Receive("def"));
  EXPECT_FALSE(receiver.Receive("ghij"));
  EXPECT_EQ(writes, 2);
  std::string error;
  EXPECT_FALSE(receiver.Finish(error));
  EXPECT_THAT(error, HasSubstr("could not be written"));
}

TEST(OutlineStreamTest, TheSizeHeaderIsDecimalDigitsOnly) {
  EXPECT_EQ(ParseOutlineSize("0"), 0u);
  // The largest 64-bit value is still accepted; the refused value ending in 616 is one more and
  // must not wrap round to 0.
  EXPECT_EQ(ParseOutlineSize("18446744073709551615"), UINT64_MAX);
  for (const char* refused : {"", "-1", "+1", " 1", "1 ", "0x10", "1e3", "18446744073709551616",
                              "99999999999999999999"}) {
    EXPECT_FALSE(ParseOutlineSize(refused)) << refused;
  }
}

}  // namespace
}  // namespace olap
