// Replacing a file so that readers see either the old or the new content,
// never a mix, and a failure never leaves a half-written file in its place:
// the content goes to a temporary file in the same folder, which is flushed
// to disk and then renamed over the target.
#pragma once

#include <string>
#include <string_view>

#include "platform/desktop/file_descriptor.h"

namespace desktop {

class AtomicFileWriter {
 public:
  // Starts the temporary file beside `name` in the folder `folder` (an open
  // directory; `folder_label` names it in messages). `mode` is set on the
  // new file exactly, whatever the umask.
  AtomicFileWriter(int folder, std::string folder_label, std::string name, unsigned mode);
  // Removes the temporary file unless Commit succeeded.
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // False after any failure; `Error` says what failed.
  bool ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

  bool Write(std::string_view data);
  // Copies everything that is left to read from the open file `source`.
  bool CopyFrom(int source, std::string_view source_label);
  // Flushes the temporary file and renames it over the target.
  bool Commit();

 private:
  bool Fail(std::string what, int error_number);
  std::string Label() const;

  int folder_;
  std::string folder_label_;
  std::string name_;
  std::string temporary_name_;
  FileDescriptor file_;
  bool committed_ = false;
  std::string error_;
};

// Writes `content` as the file `name` in `folder` through an AtomicFileWriter.
// Returns the empty text on success, else what failed.
std::string ReplaceFile(int folder, const std::string& folder_label, const std::string& name,
                        std::string_view content, unsigned mode);

}  // namespace desktop
