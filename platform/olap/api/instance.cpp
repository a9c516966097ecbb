// Instance, local context, item lists and the last message.
#include <cstring>

#include "platform/olap/api/argument_check.h"
#include "platform/olap/api/fault_seam.h"
#include "platform/olap/api/registry.h"

using olap::Fail;
using olap::NoVariable;
using olap::Registry;

extern "C" {

OlapStatus OlapInit(const OlapInitRecord* init, OlapHandle* instance) {
  OLAP_FAULT_POINT();
  if (init == nullptr || instance == nullptr) {
    return NoVariable(__func__, "init record or no instance variable");
  }
  // The message spells the limit out as 0x70000, so it must be changed together with
  // OLAP_API_VERSION.
  if (init->Version <= 0 || init->Version > OLAP_API_VERSION) {
    return Fail(OLAP_STATUS_UNSUPPORTED_VERSION, "OlapInit: requested API version " +
                                                     std::to_string(init->Version) +
                                                     " is not supported (at most 0x70000)");
  }
  *instance = Registry::Get().AddInstance();
  return OLAP_OK;
}

OlapStatus OlapTerm(OlapHandle instance) {
  OLAP_FAULT_POINT();
  if (!Registry::Get().InstanceAlive(instance)) {
    return Fail(OLAP_STATUS_BAD_HANDLE, "OlapTerm: unknown or terminated instance");
  }
  Registry::Get().TerminateInstance(instance);
  return OLAP_OK;
}

OlapStatus OlapGetAPIVersion(int32_t* version) {
  OLAP_FAULT_POINT();
  // A version set by the test seam takes the place of OLAP_API_VERSION, whether or not a fault is
  // armed.
  if (version == nullptr) return NoVariable(__func__, "version variable");
  *version = olap::InjectedVersion().value_or(OLAP_API_VERSION);
  return OLAP_OK;
}

OlapStatus OlapCreateLocalContext(OlapHandle instance, const char* /*user*/,
                                  const char* /*password*/, OlapHandle* context) {
  OLAP_FAULT_POINT();
  if (context == nullptr) {
    return NoVariable(__func__, "context variable");
  }
  if (!Registry::Get().InstanceAlive(instance)) {
    return Fail(OLAP_STATUS_BAD_HANDLE, "OlapCreateLocalContext: unknown or terminated instance");
  }
  // A local context gets no server and no session, which is why FindLogin refuses it by its kind.
  olap::Context local;
  local.instance = instance;
  local.kind = olap::ContextKind::kLocal;
  *context = Registry::Get().AddContext(std::move(local));
  return OLAP_OK;
}

// Has no fault point, so the text of an injected failure can still be fetched. The pointer is into
// the string behind LastMessage(); a caller that wants to keep the text past later calls must copy
// it.
const char* OlapGetLastMessage(void) {
  return olap::LastMessage().c_str();
}

OlapStatus OlapGetNextItem(OlapHandle context, int16_t itemType, void* item) {
  OLAP_FAULT_POINT();
  olap::Context* found = Registry::Get().FindContext(context);
  if (found == nullptr)
    return Fail(OLAP_STATUS_BAD_HANDLE, "OlapGetNextItem: unknown or closed context");
  if (item == nullptr) return NoVariable(__func__, "item buffer");
  olap::ItemList& list = olap::ThreadItemList(context);
  // The type must be the one that the last listing on this context set. A mismatch leaves the
  // position where it was, so the right fetch can still follow.
  if (list.type != itemType) {
    return Fail(OLAP_STATUS_INVALID_ARGUMENT,
                "OlapGetNextItem: item type " + std::to_string(itemType) +
                    " does not match the list started on this context");
  }
  if (list.next >= list.items.size()) {
    return Fail(OLAP_STATUS_NO_MORE_ITEMS, "OlapGetNextItem: no more items in the list");
  }
  // Moves on by one item per call and copies the stored record whole, padding NULs included: one
  // name field for an application, two for a database, OLAP_UDA_SIZE bytes for a UDA. `item` must
  // have that much room.
  const std::string& next = list.items[list.next++];
  std::memcpy(item, next.data(), next.size());
  return OLAP_OK;
}
}
