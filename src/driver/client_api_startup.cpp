/*
 * Fills the fixed-width record that OlapInit takes, starts the API with it and then tests the
 * API's version.
 */
#include "src/driver/client_api_startup.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/desktop/environment.h"
#include "src/common/numbered_error.h"

namespace driver {
namespace {

constexpr int32_t kRequestedApiVersion = 0x70000;
constexpr int16_t kMaxHandles = 5;
constexpr int16_t kClientHandlesErrors = 1;
constexpr int16_t kErrorStackSize = 100;

// Writes the whole field and no NUL: "ab" in a field of 8 gives two characters and six blanks. A
// longer value is cut at Width without notice.
template <size_t Width>
void SetPaddedField(char (&field)[Width], std::string_view value) {
  const size_t length = std::min(value.size(), Width);
  std::memcpy(field, value.data(), length);
  std::memset(field + length, ' ', Width - length);
}

}  // namespace

OlapInitRecord FillInitRecord(std::string_view olap_path) {
  OlapInitRecord record;
  std::memset(&record, 0, sizeof record);
  record.Version = kRequestedApiVersion;
  record.MaxHandles = kMaxHandles;
  SetPaddedField(record.LocalPath, olap_path);
  SetPaddedField(record.MessageFile, std::string(olap_path) + "/Bin/Olap.mdb");
  record.ClientError = kClientHandlesErrors;
  record.ErrorStackSize = kErrorStackSize;
  record.Reserved = 0;
  return record;
}

OlapStatus InitClientApi(OlapHandle& instance) {
  const OlapInitRecord record = FillInitRecord(desktop::OlapPath());
  const OlapStatus status = OlapInit(&record, &instance);
  // The version is asked for even when OlapInit failed, so a version error is thrown in place of
  // the init status, which the caller sees when the version is 0x50000 or newer.
  int32_t version = 0;
  if (OlapGetAPIVersion(&version) != OLAP_OK) {
    throw common::NumberedError(kClientApiErrorNumber, kUnableToValidateClientApi);
  }
  if (version >= kOldestSupportedApiVersion) return status;
  throw common::NumberedError(kClientApiErrorNumber, kUnsupportedClientApi);
}

}  // namespace driver
