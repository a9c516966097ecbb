#include "platform/desktop/process_signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

namespace desktop {
namespace {

enum SlotState : int { kFree, kFilling, kRegistered };

// Fixed storage: the handler may neither allocate nor take a lock. More
// temporary entries than slots at once are not registered; the process never
// has more than a few.
struct Slot {
  std::atomic<int> state{kFree};
  int folder = -1;
  bool is_folder = false;
  int contents = -1;
  char name[NAME_MAX + 1] = {};
};
std::array<Slot, 32> slots;
static_assert(std::atomic<int>::is_always_lock_free);

// Removes everything inside the open folder `folder` (not what its
// subfolders hold: the temporary folders hold files only). Safe in a signal
// handler: no allocation, no lock.
void EmptyFolder(int folder) {
  alignas(dirent64) char buffer[4096];
  // Removing names while the listing is read may make it skip some: read it
  // again from the top until a pass removes nothing.
  for (bool removed = true; removed;) {
    removed = false;
    if (lseek(folder, 0, SEEK_SET) != 0) return;
    ssize_t got;
    while ((got = getdents64(folder, buffer, sizeof buffer)) > 0) {
      for (ssize_t offset = 0; offset < got;) {
        const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
        offset += entry->d_reclen;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
          continue;
        }
        if (unlinkat(folder, entry->d_name, 0) == 0) removed = true;
      }
    }
  }
}

void RemoveEntry(int folder, const char* name, bool is_folder, int contents) {
  if (!is_folder) {
    unlinkat(folder, name, 0);
    return;
  }
  if (contents >= 0) EmptyFolder(contents);
  unlinkat(folder, name, AT_REMOVEDIR);
}

extern "C" void RemoveEntriesAndEnd(int signal_number) {
  const int saved_errno = errno;
  for (const Slot& slot : slots) {
    if (slot.state.load() == kRegistered)
      RemoveEntry(slot.folder, slot.name, slot.is_folder, slot.contents);
  }
  // SA_RESETHAND put the default action back and SA_NODEFER lets the signal
  // through at once: the process ends as the signal asked.
  raise(signal_number);
  errno = saved_errno;
}

}  // namespace

void PrepareProcessSignals() {
  std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = RemoveEntriesAndEnd;
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
      continue;
    }
    sigaction(signal_number, &action, nullptr);
  }
}

void TemporaryEntry::Hold(int folder, std::string_view name) {
  Register(folder, name, false, -1);
}

void TemporaryEntry::HoldFolder(int folder, std::string_view name, int contents) {
  Register(folder, name, true, contents);
}

void TemporaryEntry::Register(int folder, std::string_view name, bool is_folder, int contents) {
  // The new record is made before the old one goes, so that the entry is
  // never without one while it changes.
  const int previous_slot = slot_;
  slot_ = -1;
  folder_ = folder;
  is_folder_ = is_folder;
  contents_ = contents;
  name_ = name;
  // A longer name names no file; the handlers need not know of it.
  if (name.size() <= NAME_MAX) {
    for (std::size_t index = 0; index < slots.size(); ++index) {
      Slot& slot = slots[index];
      int expected = kFree;
      if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
      slot.folder = folder;
      slot.is_folder = is_folder;
      slot.contents = contents;
      name.copy(slot.name, name.size());
      slot.name[name.size()] = '\0';
      slot.state.store(kRegistered);
      slot_ = static_cast<int>(index);
      break;
    }
  }
  if (previous_slot >= 0) slots[static_cast<std::size_t>(previous_slot)].state.store(kFree);
}

void TemporaryEntry::Remove() {
  if (!name_.empty()) RemoveEntry(folder_, name_.c_str(), is_folder_, contents_);
  Forget();
}

void TemporaryEntry::Forget() {
  if (slot_ >= 0) slots[static_cast<std::size_t>(slot_)].state.store(kFree);
  slot_ = -1;
  name_.clear();
}

}  // namespace desktop
