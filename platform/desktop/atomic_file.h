// Replacing a file so that readers see either the old or the new content,
// never a mix, and a failure never leaves a half-written file in its place:
// the content goes to a temporary file on the same file system, which is
// flushed to disk and then renamed over the target. A signal that ends the
// process removes the temporary file too (process_signals.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop/file_descriptor.h"
#include "platform/desktop/process_signals.h"

namespace desktop {

// Where the new content waits until it replaces the target.
enum class Staging {
  // A temporary file beside the target, written through its descriptor only.
  kBesideTarget,
  // A file in a new folder beside the target that only this user may enter
  // (mode 0700), for a library that opens the file again by its name: in a
  // folder that others may write, they could otherwise swap the file for a
  // link between the opens and have the library write wherever it points.
  kPrivateFolder,
};

class AtomicFileWriter {
 public:
  // Starts the temporary file for `name` in the folder `folder` (an open
  // directory, which must stay open as long as the writer; `folder_label`
  // names it in messages). `mode` is set on the new file exactly, whatever
  // the umask; without it the file gets the mode of any new file (0666 less
  // the umask).
  AtomicFileWriter(int folder, std::string folder_label, std::string name,
                   std::optional<unsigned> mode, Staging staging = Staging::kBesideTarget);
  // Removes the temporary file (and folder) unless Commit succeeded.
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // False after any failure; `Error` says what failed, `ErrorNumber` gives
  // the system's cause (0 for a failure that the system did not report, such
  // as a temporary file that someone else replaced).
  bool ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  int ErrorNumber() const { return error_number_; }

  bool Write(std::string_view data);
  // Has the system start writing what was written so far to the disk, so
  // that Commit, which waits for it, waits less once the content has come
  // in slowly. Nothing for the caller to check: Commit still waits for all.
  void StartWriteBack();
  // Copies everything that is left to read from the open file `source`.
  bool CopyFrom(int source, std::string_view source_label);
  // A path of the temporary file for code that can only write by name. It
  // reaches the file through the descriptor of the folder that holds it, so
  // no renaming of folders on the way can send it elsewhere.
  std::string StagedPath() const;
  // The open folder that holds the temporary file, for a library's own
  // temporary files.
  int StagingFolder() const { return staging_folder_; }
  // Flushes the temporary file and renames it over the target, once it is
  // sure that the name still holds the file made for it and not a link, then
  // flushes the folder. False when any of it failed; Replaced() tells whether
  // the target was replaced all the same (only the last flush failed).
  bool Commit();
  bool Replaced() const { return committed_; }

 private:
  // `error_number` 0: no system cause to add.
  bool Fail(std::string what, int error_number);
  std::string Label() const;
  bool MakePrivateFolder();

  int folder_;
  std::string folder_label_;
  std::string name_;
  // The folder that holds the temporary file: `folder_` or the private one.
  int staging_folder_;
  FileDescriptor private_folder_;
  std::string private_folder_name_;
  std::string temporary_name_;
  FileDescriptor file_;
  // The temporary file, or the private folder that holds it; declared after
  // the descriptors it uses, so that it is forgotten before they close.
  TemporaryEntry staged_entry_;
  bool committed_ = false;
  std::string error_;
  int error_number_ = 0;
};

// Removes the temporary files that writers beside the target (kBesideTarget)
// for `name` in `folder` left when their process was killed; a signal that
// can be answered removes them itself. Only while no such writer can be at
// work, as under a lock that all of them hold. Only the user's own regular
// files go.
void RemoveLeftoverTemporaryFiles(int folder, std::string_view name);

// Removes the private folders (kPrivateFolder) in `folder` that writers of
// this user left when their process was killed, with the files in them. A
// live writer holds a lock on its folder, which is never taken from it.
// Every writer of that kind calls it once it has its own folder.
void RemoveAbandonedStagingFolders(int folder);

// Writes `content` as the file `name` in `folder` through an AtomicFileWriter.
// Returns the empty text on success, else what failed.
std::string WriteFileAtomically(int folder, const std::string& folder_label,
                                const std::string& name, std::string_view content, unsigned mode);

}  // namespace desktop
