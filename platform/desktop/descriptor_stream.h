// Standard output written checked to the end, as the GNU tools' close_stdout
// checks it: a write that fails, even one that the file reports only when it
// is closed (on a network file system, say), is a failure of the program,
// never a loss that passes unsaid.
#pragma once

#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// A buffered output stream onto a file descriptor that keeps the system's
// cause of its first failed write.
class DescriptorStream : public std::ostream {
 public:
  explicit DescriptorStream(int descriptor);
  DescriptorStream(const DescriptorStream&) = delete;
  DescriptorStream& operator=(const DescriptorStream&) = delete;
  ~DescriptorStream() override;

  // The system's cause of the first failed write; 0 while none failed.
  int ErrorNumber() const { return buffer_.error_number; }
  // Flushes, then closes the descriptor; false when either failed. A
  // descriptor that was never open (the program started with it closed) is
  // no failure while nothing was written to it.
  bool Close();

 private:
  struct Buffer : std::streambuf {
    explicit Buffer(int descriptor);
    int overflow(int c) override;
    int sync() override;
    bool Drain();

    int descriptor;
    int error_number = 0;
    bool written = false;
    std::vector<char> space;
  };
  Buffer buffer_;
};

// Flushes `out`. Nothing when all that was written to it got through; else
// why not, in words: the system's cause when `out` is a DescriptorStream.
std::optional<std::string> OutputFailure(std::ostream& out);

// Closes the program's standard output `out` once the program is done and
// returns its exit status: `status`, or 1 in place of a success when a write
// failed that nothing reported yet, which is then reported in one line on
// `err`, after `program`'s name.
int CloseStandardOutput(DescriptorStream& out, int status, std::string_view program,
                        std::ostream& err);

}  // namespace desktop
