/*
 * Collects output in a buffer and hands it to the descriptor when the buffer fills, the stream is
 * flushed or the stream goes. Drain does the writing on all these paths and keeps the first error
 * number, which OutputFailure and CloseStandardOutput later put into words.
 */
#include "platform/desktop/descriptor_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace desktop {
namespace {

constexpr size_t kBufferSize = 1 << 16;

}  // namespace

DescriptorStream::Buffer::Buffer(int descriptor) : descriptor(descriptor), space(kBufferSize) {
  setp(space.data(), space.data() + space.size());
}

bool DescriptorStream::Buffer::Drain() {
  const char* next = pbase();
  while (next < pptr()) {
    const ssize_t done = ::write(descriptor, next, static_cast<size_t>(pptr() - next));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      // A write that returns 0 sets no errno, so EIO stands for it. The buffered rest is dropped,
      // so a later flush does not try it again.
      if (error_number == 0) error_number = done < 0 ? errno : EIO;
      setp(space.data(), space.data() + space.size());
      return false;
    }
    written = true;
    next += done;
  }
  setp(space.data(), space.data() + space.size());
  return true;
}

int DescriptorStream::Buffer::overflow(int c) {
  if (!Drain()) return traits_type::eof();
  if (c != traits_type::eof()) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  // The result must differ from eof even when `c` is eof, since eof would tell the stream that the
  // drain failed.
  return traits_type::not_eof(c);
}

int DescriptorStream::Buffer::sync() {
  return Drain() ? 0 : -1;
}

// The base is built before buffer_, so it starts without a buffer; rdbuf then attaches it and
// clears the bad state that the null buffer caused.
DescriptorStream::DescriptorStream(int descriptor) : std::ostream(nullptr), buffer_(descriptor) {
  rdbuf(&buffer_);
}

DescriptorStream::~DescriptorStream() {
  buffer_.Drain();
}

bool DescriptorStream::Close() {
  flush();
  // Giving up the number first makes a second Close return the recorded result instead of closing
  // a number that may belong to another file by then.
  const int descriptor = std::exchange(buffer_.descriptor, -1);
  if (descriptor < 0) return buffer_.error_number == 0;
  if (::close(descriptor) != 0 && (errno != EBADF || buffer_.written) &&
      buffer_.error_number == 0) {
    buffer_.error_number = errno;
  }
  return buffer_.error_number == 0;
}

std::optional<std::string> OutputFailure(std::ostream& out) {
  out.flush();
  if (out) return std::nullopt;
  const auto* checked = dynamic_cast<const DescriptorStream*>(&out);
  return checked != nullptr && checked->ErrorNumber() != 0 ? std::strerror(checked->ErrorNumber())
                                                           : "the output refused what was written";
}

int CloseStandardOutput(DescriptorStream& out, int status, std::string_view program,
                        std::ostream& err) {
  // Taken before Close, which may record the first error itself: only an error that is new at this
  // point gets the line on `err`.
  const bool reported = out.ErrorNumber() != 0;
  if (out.Close() || reported) return status;
  err << program << ": cannot write to standard output: " << std::strerror(out.ErrorNumber())
      << "\n";
  return status == 0 ? 1 : status;
}

}  // namespace desktop
