// Starting the client API: once per process, before any other OLAP call, with
// a test of the API's version.
#pragma once

#include <string_view>

#include "platform/olap/olap_api.h"

namespace driver {

inline constexpr int kClientApiErrorNumber = 9999;
inline constexpr const char* kUnableToValidateClientApi = "Unable to validate client API.";
inline constexpr const char* kUnsupportedClientApi = "Unsupported client API.";
// The oldest API version the program works with.
inline constexpr int32_t kOldestSupportedApiVersion = 0x50000;

// The record passed to OlapInit: the client's folder as local path, its
// message file below it, text fields padded with blanks and without NUL.
OlapInitRecord FillInitRecord(std::string_view olap_path);

// Initialises the API with the record for OLAPPATH, writing the instance that
// OlapInit hands out into `instance`, and returns OlapInit's status. Throws
// common::NumberedError 9999 when the version cannot be asked for or is older
// than supported; `instance` keeps what OlapInit wrote.
OlapStatus InitClientApi(OlapHandle& instance);

}  // namespace driver
