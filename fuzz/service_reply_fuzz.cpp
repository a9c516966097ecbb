// What the client reads of the catalog service's answers, from any bytes: the
// input as a reply, and as an outline's stream whose size is the first line
// (the Outline-Size header) and whose body is the rest. A reply that is read
// must read back the same once written; a stream is taken as whole only when
// it holds the size's bytes followed by their checksum, fed in any pieces.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/require.h"
#include "platform/olap/protocol/outline_stream.h"
#include "platform/olap/protocol/reply.h"

namespace {

using fuzzing::Require;

bool Whole(uint64_t size, std::string_view body) {
  if (body.size() != size + olap::kOutlineChecksumBytes) return false;
  olap::OutlineDigest digest;
  digest.Add(body.substr(0, size));
  const olap::OutlineChecksum checksum = digest.Finish();
  return std::memcmp(checksum.data(), body.data() + size, checksum.size()) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  std::string error;
  if (const std::optional<olap::ServiceReply> reply = olap::ParseReply(input, error)) {
    const std::string written = olap::EncodeReply(*reply);
    std::string again_error;
    const std::optional<olap::ServiceReply> again = olap::ParseReply(written, again_error);
    Require(again.has_value(), "a written reply reads again");
    Require(olap::EncodeReply(*again) == written, "a written reply reads back the same");
  } else {
    Require(!error.empty(), "a refused reply says why");
  }

  const size_t end = input.find('\n');
  if (end == std::string_view::npos) return 0;
  const std::optional<uint64_t> outline_size = olap::ParseOutlineSize(input.substr(0, end));
  if (!outline_size) return 0;
  const std::string_view body = input.substr(end + 1);
  std::string written;
  olap::OutlineReceiver receiver(*outline_size, [&](std::string_view piece) {
    written += piece;
    return true;
  });
  // Pieces of the sizes the body's own bytes say, as a connection would.
  for (size_t at = 0; at < body.size();) {
    const size_t piece = 1 + static_cast<unsigned char>(body[at]) % 64;
    if (!receiver.Receive(body.substr(at, piece))) break;
    at += piece;
  }
  std::string stream_error;
  const bool whole = receiver.Finish(stream_error);
  Require(whole == Whole(*outline_size, body), "a stream is whole exactly when it is");
  Require(whole || !stream_error.empty(), "a refused stream says why");
  Require(!whole || written == body.substr(0, *outline_size), "a whole stream is the outline");
  Require(written.size() <= *outline_size, "no more than the outline is written");
  return 0;
}
