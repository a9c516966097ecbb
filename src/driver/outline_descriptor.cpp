/*
 * Builds the fixed-width record that names a local outline file to the OLAP API, refusing a name
 * that does not fit before any field is filled.
 */
#include "src/driver/outline_descriptor.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace driver {

OlapObjectDescriptor FillObjectDescriptor(OlapHandle local_context, std::string_view file) {
  OlapObjectDescriptor descriptor;
  // A name that exactly fills the field passes; it then has neither padding nor a terminating NUL.
  if (file.size() > sizeof descriptor.FileName) {
    throw std::length_error("the outline file name " + std::string(file.substr(0, 60)) +
                            "... is longer than " + std::to_string(sizeof descriptor.FileName) +
                            " bytes");
  }
  descriptor.Context = local_context;
  descriptor.ObjectType = OLAP_OBJECT_OUTLINE;
  std::memset(descriptor.AppName, ' ', sizeof descriptor.AppName);
  descriptor.AppName[0] = '\0';
  std::memset(descriptor.DbName, ' ', sizeof descriptor.DbName);
  descriptor.DbName[0] = '\0';
  // The blanks go in first, because the copy covers only the name's own bytes.
  std::memset(descriptor.FileName, ' ', sizeof descriptor.FileName);
  std::memcpy(descriptor.FileName, file.data(), file.size());
  return descriptor;
}

}  // namespace driver
