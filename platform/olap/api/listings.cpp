// The listings of a login context: the applications the user may see, and
// the databases of one of them.
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/olap/api/argument_check.h"
#include "platform/olap/api/fault_seam.h"
#include "platform/olap/api/login_context.h"
#include "platform/olap/outline/text_rules.h"

using olap::Fail;
using olap::NoVariable;
using olap::Quoted;

namespace {

// The largest count that the int16_t of the API can carry.
constexpr int16_t kMaxListedItems = 32767;

OlapStatus StartList(const char* function, OlapHandle handle, const olap::Context& context,
                     int16_t type, std::vector<std::string> items, int16_t* count) {
  // Checked before the cast, which would turn 32768 entries into a negative count. On failure the
  // empty list that the caller set stays.
  if (items.size() > static_cast<size_t>(kMaxListedItems)) {
    return Fail(OLAP_STATUS_CATALOG_ERROR,
                std::string(function) + ": server " + Quoted(context.server) + " holds " +
                    std::to_string(items.size()) + " entries, more than a listing can count (" +
                    std::to_string(kMaxListedItems) + ")");
  }
  *count = static_cast<int16_t>(items.size());
  // Position 0 makes the next OlapGetNextItem hand out the first item.
  olap::ThreadItemList(handle) = olap::ItemList{type, std::move(items), 0};
  return OLAP_OK;
}

// A fixed-width item: the names at their offsets, NUL-padded.
std::string Item(std::initializer_list<std::string_view> names) {
  std::string item(names.size() * OLAP_APPLICATION_NAME_SIZE, '\0');
  size_t offset = 0;
  for (std::string_view name : names) {
    // Copies at most one byte less than the field, so its last byte stays NUL and a longer name is
    // cut. With {application, name}, the application starts at 0 and the database at
    // OLAP_APPLICATION_NAME_SIZE; both fields have that width.
    name.copy(item.data() + offset, OLAP_APPLICATION_NAME_SIZE - 1);
    offset += OLAP_APPLICATION_NAME_SIZE;
  }
  return item;
}

}  // namespace

extern "C" {

OlapStatus OlapListApplications(OlapHandle context, int16_t* count) {
  OLAP_FAULT_POINT();
  if (count == nullptr) return NoVariable(__func__, "count variable");
  *count = 0;
  olap::Context* found = nullptr;
  if (OlapStatus status = olap::FindLogin(__func__, context, found)) return status;
  // An empty list of the right type goes in before the server is asked: should that fail, no items
  // of an earlier listing can be fetched as if they were this one's.
  olap::ThreadItemList(context) = olap::ItemList{OLAP_ITEM_APPLICATION, {}, 0};
  std::vector<std::string> names;
  std::string message;
  if (OlapStatus status = found->session->ListApplications(names, message)) {
    return olap::FailOnContext(__func__, *found, status, message);
  }
  std::vector<std::string> items;
  for (const std::string& name : names) items.push_back(Item({name}));
  return StartList(__func__, context, *found, OLAP_ITEM_APPLICATION, std::move(items), count);
}

OlapStatus OlapListDatabases(OlapHandle context, const char* application, int16_t* count) {
  OLAP_FAULT_POINT();
  if (count == nullptr) return NoVariable(__func__, "count variable");
  *count = 0;
  olap::Context* found = nullptr;
  if (OlapStatus status = olap::FindLogin(__func__, context, found)) return status;
  // Comes before the check of `application`, so that a call without one drops the earlier listing
  // too.
  olap::ThreadItemList(context) = olap::ItemList{OLAP_ITEM_DATABASE, {}, 0};
  if (application == nullptr) return NoVariable(__func__, "application given");
  std::vector<std::string> names;
  std::string message;
  if (OlapStatus status = found->session->ListDatabases(application, names, message)) {
    return olap::FailOnContext(__func__, *found, status, message);
  }
  std::vector<std::string> items;
  // The application name goes into each record as the caller spelt it.
  for (const std::string& name : names) items.push_back(Item({application, name}));
  return StartList(__func__, context, *found, OLAP_ITEM_DATABASE, std::move(items), count);
}
}
