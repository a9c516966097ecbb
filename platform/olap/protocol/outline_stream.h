// An outline as the catalog service sends it: the header Outline-Size gives
// its length in bytes; the body is the outline's bytes followed by their
// XXH3 128-bit checksum (16 bytes, big-endian). The client counts the bytes
// and checks the checksum before the copy counts as done, so that a copy cut
// short or damaged between the service's file and the client's is never taken
// for the outline. TLS guards the bytes against tampering on the way; the
// checksum needs only to catch accidents, and one that reads tens of GiB a
// second costs the copy nothing.
#pragma once

#include <xxhash.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace olap {

inline constexpr std::string_view kOutlineSizeHeader = "Outline-Size";
inline constexpr std::string_view kOutlineContentType = "application/octet-stream";
inline constexpr size_t kOutlineChecksumBytes = sizeof(XXH128_canonical_t);

using OutlineChecksum = std::array<unsigned char, kOutlineChecksumBytes>;

class OutlineDigest {
 public:
  OutlineDigest();
  void Add(std::string_view data);
  OutlineChecksum Finish();

 private:
  std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state_;
};

// The value of the Outline-Size header: decimal digits only, no sign, no
// blanks, within 64 bits. Nothing for anything else.
std::optional<uint64_t> ParseOutlineSize(std::string_view header);

// The client's side of the stream, fed the body as it arrives.
class OutlineReceiver {
 public:
  using Write = std::function<bool(std::string_view data)>;

  // `write` receives the outline's bytes, in order; a write that fails stops
  // the receiver.
  OutlineReceiver(uint64_t size, Write write) : size_(size), write_(std::move(write)) {}

  // False once a write failed or more arrived than the outline and its
  // checksum.
  bool Receive(std::string_view data);
  // Whether the outline and its checksum arrived whole and match. `error`
  // says what is wrong otherwise.
  bool Finish(std::string& error);

 private:
  uint64_t size_;
  Write write_;
  uint64_t received_ = 0;
  OutlineDigest digest_;
  std::string checksum_;
  bool failed_ = false;
  std::string error_;
};

}  // namespace olap
