// The record by which an outline file is opened.
#pragma once

#include <string_view>

#include "platform/olap/olap_api.h"

namespace driver {

// The descriptor of a local outline file: no application or database (each a
// NUL and blanks), the file name padded with blanks. Throws
// std::length_error for a file name too long for its field, which would
// otherwise be cut and could name another file.
OlapObjectDescriptor FillObjectDescriptor(OlapHandle local_context, std::string_view file);

}  // namespace driver
