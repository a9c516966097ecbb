// The handles of the client API: instances and contexts, and the message of
// the last failed call. Outlines keep their own table (api/outline_table.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/olap/olap_api.h"

namespace olap {

// A list started by a listing call; OlapGetNextItem hands out its items in
// order. Each item is exactly as wide as its type says.
struct ItemList {
  int16_t type = 0;
  std::vector<std::string> items;
  size_t next = 0;
};

enum class ContextKind { kLocal, kLogin };

struct Context {
  OlapHandle instance = 0;
  ContextKind kind = ContextKind::kLocal;
  bool alive = true;
  // Login contexts only.
  std::string server;
  std::string catalog_path;
  std::string user;
  std::string active_application;
  std::string active_database;
  ItemList items;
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
// it fits with room to spare, cut at a character boundary otherwise.
void CopyToField(std::string_view text, char* field, size_t width);
// Text of a fixed-width field set by a caller: up to the first NUL, trailing
// blanks removed.
std::string FieldText(const char* field, size_t width);

}  // namespace olap
