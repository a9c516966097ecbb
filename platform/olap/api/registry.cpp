/*
 * Hands out tagged handles for instances and contexts, and keeps the last failure message and the
 * item lists per thread. A handle is its tag plus a position counted from 1. Entries are marked
 * dead but not erased, so positions stay valid and old handles are refused. The registry takes no
 * lock of its own.
 */
#include "platform/olap/api/registry.h"

#include <cstring>

namespace olap {
namespace {

// Each thread's own: threads reading outlines at once each see the failures
// of their own calls.
std::string& LastMessageStore() {
  thread_local std::string message;
  return message;
}

}  // namespace

Registry& Registry::Get() {
  static Registry registry;
  return registry;
}

OlapHandle Registry::AddInstance() {
  instances_alive_.push_back(true);
  return kInstanceTag | static_cast<OlapHandle>(instances_alive_.size());
}

bool Registry::InstanceAlive(OlapHandle instance) const {
  if ((instance & kTagMask) != kInstanceTag) return false;
  const OlapHandle index = instance & ~kTagMask;
  // Index 0 is refused, so a bare tag names nothing; the first instance is 0x10000001 and sits at
  // position 0.
  return index >= 1 && index <= instances_alive_.size() && instances_alive_[index - 1];
}

void Registry::TerminateInstance(OlapHandle instance) {
  if (!InstanceAlive(instance)) return;
  instances_alive_[(instance & ~kTagMask) - 1] = false;
  for (Context& context : contexts_) {
    if (context.instance != instance || !context.alive) continue;
    // A service's session would otherwise live on until it expires.
    if (context.session) context.session->Logout();
    context.session.reset();
    context.alive = false;
  }
}

OlapHandle Registry::AddContext(Context context) {
  contexts_.push_back(std::move(context));
  return kContextTag | static_cast<OlapHandle>(contexts_.size());
}

// The pointer leads into contexts_, so a later AddContext may move the entry and leave it
// dangling.
Context* Registry::FindContext(OlapHandle context) {
  if ((context & kTagMask) != kContextTag) return nullptr;
  const OlapHandle index = context & ~kTagMask;
  if (index < 1 || index > contexts_.size()) return nullptr;
  Context& found = contexts_[index - 1];
  return found.alive ? &found : nullptr;
}

ItemList& ThreadItemList(OlapHandle context) {
  // Contexts are few, and their handles are never given out again.
  thread_local std::vector<std::pair<OlapHandle, ItemList>> lists;
  for (auto& [handle, list] : lists) {
    if (handle == context) return list;
  }
  // The reference holds only until this thread asks for a context it has no list for, since the
  // vector may then move its lists.
  return lists.emplace_back(context, ItemList{}).second;
}

OlapStatus Fail(OlapStatus status, std::string message) {
  LastMessageStore() = std::move(message);
  return status;
}

OlapStatus FailInjected(const char* function, OlapStatus status) {
  return Fail(status, std::string(function) + ": failed on purpose (test seam), status " +
                          std::to_string(status));
}

const std::string& LastMessage() {
  return LastMessageStore();
}

void CutToField(std::string_view text, char* field, size_t width) {
  if (width == 0) return;
  size_t length = text.size();
  if (length > width) {
    // With width 3, "Grö" is four bytes; the byte at 3 continues the "ö", so the length drops to 2
    // and "Gr" is stored.
    length = width;
    // Never leave half of a UTF-8 sequence at the end.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  }
  if (length > 0) std::memcpy(field, text.data(), length);
  // Text that fills the field exactly gets no NUL, so readers must bound themselves by the width,
  // as FieldText does.
  if (length < width) field[length] = '\0';
}

std::string FieldText(const char* field, size_t width) {
  size_t length = strnlen(field, width);
  while (length > 0 && field[length - 1] == ' ') --length;
  return std::string(field, length);
}

}  // namespace olap
