// What the process leaves behind when a signal ends it: nothing of its own
// temporary files. Entries registered here are removed by the handler of
// SIGINT, SIGTERM and SIGHUP before the signal ends the process as it would
// have without a handler (same status for the parent).
#pragma once

#include <string>
#include <string_view>

namespace desktop {

// Installs the handlers of SIGINT, SIGTERM and SIGHUP (a signal that the
// process inherited as ignored stays ignored, as `nohup` asks), and ignores
// SIGXFSZ, so that a write past the file-size limit fails with EFBIG, like
// one on a full disk, instead of ending the process without a word.
void PrepareProcessSignals();

// A temporary entry of an open folder, which the signal handlers remove
// while it is held here. The folder's descriptor (and that of the entry's
// own folder, when it is one) must stay open as long as this.
class TemporaryEntry {
 public:
  TemporaryEntry() = default;
  // Forgets the entry: it stays where it is.
  ~TemporaryEntry() { Forget(); }
  TemporaryEntry(const TemporaryEntry&) = delete;
  TemporaryEntry& operator=(const TemporaryEntry&) = delete;

  // Holds the file `name` in `folder`, forgetting the entry held before; it
  // may be held before it is made, so that no signal comes in between.
  void Hold(int folder, std::string_view name);
  // Holds the folder `name` in `folder`, with everything in it once it is
  // open as `contents` (until then, only while it is empty).
  void HoldFolder(int folder, std::string_view name, int contents = -1);
  // Removes the entry now, then forgets it.
  void Remove();
  // The signal handlers no longer remove the entry (renamed into place, say).
  void Forget();

 private:
  void Register(int folder, std::string_view name, bool is_folder, int contents);

  int folder_ = -1;
  bool is_folder_ = false;
  int contents_ = -1;
  std::string name_;
  // The handlers' own record of the entry; none when all were taken.
  int slot_ = -1;
};

}  // namespace desktop
