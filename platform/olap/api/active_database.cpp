// The active application and database of a login context: kept by the
// context, checked by the server when they are set.
#include <string>

#include "platform/olap/api/argument_check.h"
#include "platform/olap/api/fault_seam.h"
#include "platform/olap/api/login_context.h"

using olap::Fail;
using olap::NoVariable;

namespace {

// Copies `text` and its NUL into `field`, or writes nothing when they do not fit: "Sample" is 6
// characters and needs a size of 7. `size` must be above 0, since a negative one would turn huge
// in the cast; OlapGetActive refuses such sizes before it calls.
bool WriteField(std::string_view text, char* field, int16_t size) {
  if (static_cast<size_t>(size) <= text.size()) return false;
  text.copy(field, text.size());
  field[text.size()] = '\0';
  return true;
}

}  // namespace

extern "C" {

OlapStatus OlapGetActive(OlapHandle context, char* application, int16_t applicationSize,
                         char* database, int16_t databaseSize, int16_t* access) {
  OLAP_FAULT_POINT();
  olap::SetAccess(access);
  olap::Context* found = nullptr;
  if (OlapStatus status = olap::FindLogin(__func__, context, found)) return status;
  if (application == nullptr || database == nullptr || applicationSize <= 0 || databaseSize <= 0) {
    return NoVariable(__func__, "application or database buffer");
  }
  if (!WriteField(found->active_application, application, applicationSize) ||
      !WriteField(found->active_database, database, databaseSize)) {
    // Empties both buffers, so that an application name already copied is not left beside a
    // missing database. Each has at least one byte by the check above.
    application[0] = '\0';
    database[0] = '\0';
    return Fail(OLAP_STATUS_BUFFER_TOO_SMALL,
                "OlapGetActive: the active application or database name does not fit its buffer");
  }
  return OLAP_OK;
}

OlapStatus OlapSetActive(OlapHandle context, const char* application, const char* database,
                         int16_t* access) {
  OLAP_FAULT_POINT();
  olap::SetAccess(access);
  olap::Context* found = nullptr;
  if (OlapStatus status = olap::FindLogin(__func__, context, found)) return status;
  if (application == nullptr || database == nullptr) {
    return NoVariable(__func__, "application or database given");
  }
  std::string message;
  // The names are stored once the session accepts them as a pair; a refusal leaves the stored
  // names as they were.
  if (OlapStatus status = found->session->CheckActivation(application, database, message)) {
    return olap::FailOnContext(__func__, *found, status, message);
  }
  found->active_application = application;
  found->active_database = database;
  return OLAP_OK;
}
}
