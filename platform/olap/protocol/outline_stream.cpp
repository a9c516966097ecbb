/*
 * Checks an outline's stream while it passes through. Receive splits the body into outline bytes,
 * which go to the digest and the writer, and the checksum behind them; Finish then compares the
 * two. Bytes are written before they are verified, so the written copy counts only once Finish
 * returned true.
 */
#include "platform/olap/protocol/outline_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace olap {

OutlineDigest::OutlineDigest() : state_(XXH3_createState(), &XXH3_freeState) {
  if (state_ == nullptr || XXH3_128bits_reset(state_.get()) != XXH_OK) throw std::bad_alloc();
}

void OutlineDigest::Add(std::string_view data) {
  XXH3_128bits_update(state_.get(), data.data(), data.size());
}

OutlineChecksum OutlineDigest::Finish() {
  // The canonical form has a fixed byte order, so both sides get the same 16 bytes whatever their
  // processors.
  XXH128_canonical_t canonical;
  XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(state_.get()));
  OutlineChecksum checksum;
  std::memcpy(checksum.data(), canonical.digest, checksum.size());
  return checksum;
}

std::optional<uint64_t> ParseOutlineSize(std::string_view header) {
  if (header.empty() || header.size() > 20) return std::nullopt;
  uint64_t size = 0;
  for (char digit : header) {
    if (digit < '0' || digit > '9') return std::nullopt;
    const uint64_t value = static_cast<uint64_t>(digit - '0');
    // Tested before multiplying, so that nothing wraps: after 1844674407370955161 a digit 5 gives
    // UINT64_MAX and passes, a 6 is refused.
    if (size > (UINT64_MAX - value) / 10) return std::nullopt;
    size = size * 10 + value;
  }
  return size;
}

bool OutlineReceiver::Receive(std::string_view data) {
  if (failed_) return false;
  const uint64_t outline_left = size_ - received_;
  // One piece may hold the end of the outline and the start of the checksum: with 10 bytes left, a
  // piece of 20 gives 10 to each.
  const std::string_view outline = data.substr(0, std::min<uint64_t>(outline_left, data.size()));
  if (!outline.empty()) {
    digest_.Add(outline);
    received_ += outline.size();
    if (!write_(outline)) {
      failed_ = true;
      error_ = "the outline could not be written";
      return false;
    }
  }
  data.remove_prefix(outline.size());
  if (checksum_.size() + data.size() > kOutlineChecksumBytes) {
    failed_ = true;
    error_ = "more arrived than the outline's " + std::to_string(size_) + " bytes and checksum";
    return false;
  }
  checksum_.append(data);
  return true;
}

bool OutlineReceiver::Finish(std::string& error) {
  if (failed_) {
    error = error_;
    return false;
  }
  if (received_ < size_) {
    error = "the copy was cut short after " + std::to_string(received_) + " of " +
            std::to_string(size_) + " bytes";
    return false;
  }
  if (checksum_.size() < kOutlineChecksumBytes) {
    error = "the copy was cut short before its checksum";
    return false;
  }
  const OutlineChecksum expected = digest_.Finish();
  if (std::memcmp(expected.data(), checksum_.data(), kOutlineChecksumBytes) != 0) {
    error = "the copy arrived damaged: its checksum does not match";
    return false;
  }
  return true;
}

}  // namespace olap
