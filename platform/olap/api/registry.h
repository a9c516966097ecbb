// The handles of the client API: instances and contexts, their item lists,
// and the message of the last failed call of each thread. Outlines keep
// their own table (api/outline_table.h).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/olap/catalog/server_session.h"
#include "platform/olap/olap_api.h"

namespace olap {

// A list started by a listing call; OlapGetNextItem hands out its items in
// order. Each item is exactly as wide as its type says.
struct ItemList {
  int16_t type = 0;
  std::vector<std::string> items;
  size_t next = 0;
};

// The calling thread's item list on the context: a list belongs to the
// thread that started it, so that threads listing on one context at once do
// not take each other's items.
ItemList& ThreadItemList(OlapHandle context);

enum class ContextKind { kLocal, kLogin };

struct Context {
  OlapHandle instance = 0;
  ContextKind kind = ContextKind::kLocal;
  bool alive = true;
  // Login contexts only.
  std::string server;
  std::unique_ptr<ServerSession> session;
  std::string active_application;
  std::string active_database;
};

// Handle tags keep the kinds apart, so that a handle of one kind passed where
// another is expected is refused instead of misread.
inline constexpr OlapHandle kInstanceTag = 0x10000000u;
inline constexpr OlapHandle kContextTag = 0x20000000u;
inline constexpr OlapHandle kOutlineTag = 0x30000000u;
inline constexpr OlapHandle kTagMask = 0xF0000000u;

class Registry {
 public:
  static Registry& Get();

  OlapHandle AddInstance();
  // Null when the handle is unknown or terminated.
  bool InstanceAlive(OlapHandle instance) const;
  // Ends the instance and every context made on it.
  void TerminateInstance(OlapHandle instance);

  OlapHandle AddContext(Context context);
  // Null when the handle is unknown or the context is dead.
  Context* FindContext(OlapHandle context);

 private:
  std::vector<bool> instances_alive_;
  std::vector<Context> contexts_;
};

// Records the message of a failed call and returns its status, so that a
// failing path reads `return Fail(status, "...")`.
OlapStatus Fail(OlapStatus status, std::string message);
OlapStatus FailInjected(const char* function, OlapStatus status);
const std::string& LastMessage();

// Copies text into a fixed-width field of `width` bytes: NUL-terminated when
// it fits with room to spare, cut at a character boundary otherwise. Inline
// for the texts of an outline, which fit and are short: several are copied
// for each member a comparison reads, and a library call for each would cost
// more than the copy.
void CutToField(std::string_view text, char* field, size_t width);
inline void CopyToField(std::string_view text, char* field, size_t width) {
  const size_t length = text.size();
  if (length >= width) [[unlikely]] {
    CutToField(text, field, width);
    return;
  }
  const char* from = text.data();
  // Two copies that overlap cover any length between their size and twice it.
  if (length >= 16) {
    if (length > 32) {
      std::memcpy(field, from, length);
    } else {
      std::memcpy(field, from, 16);
      std::memcpy(field + length - 16, from + length - 16, 16);
    }
  } else if (length >= 8) {
    std::memcpy(field, from, 8);
    std::memcpy(field + length - 8, from + length - 8, 8);
  } else if (length >= 4) {
    std::memcpy(field, from, 4);
    std::memcpy(field + length - 4, from + length - 4, 4);
  } else if (length > 0) {
    field[0] = from[0];
    field[length - 1] = from[length - 1];
    field[length / 2] = from[length / 2];
  }
  field[length] = '\0';
}
// Text of a fixed-width field set by a caller: up to the first NUL, trailing
// blanks removed.
std::string FieldText(const char* field, size_t width);

}  // namespace olap
