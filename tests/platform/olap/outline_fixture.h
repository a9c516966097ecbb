// Test helpers for outline files: an API session that opens them through
// the client API.
#pragma once

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/olap/olap_api.h"
#include "tests/support/file_content.h"
#include "tests/support/temporary_folder.h"

namespace outline_test {

// The descriptor by which a caller opens an outline file: the file name
// padded with blanks, no NUL.
inline OlapObjectDescriptor DescriptorFor(OlapHandle context, const std::string& path) {
  OlapObjectDescriptor descriptor;
  std::memset(&descriptor, ' ', sizeof descriptor);
  descriptor.Context = context;
  descriptor.ObjectType = OLAP_OBJECT_OUTLINE;
  descriptor.AppName[0] = '\0';
  descriptor.DbName[0] = '\0';
  std::memcpy(descriptor.FileName, path.data(), std::min(path.size(), sizeof descriptor.FileName));
  return descriptor;
}

// An instance and a local context for the length of a test.
class ApiSession {
 public:
  ApiSession() {
    OlapInitRecord init{};
    init.Version = OLAP_API_VERSION;
    EXPECT_EQ(OlapInit(&init, &instance_), OLAP_OK);
    EXPECT_EQ(OlapCreateLocalContext(instance_, "", "", &context_), OLAP_OK);
  }
  ~ApiSession() { OlapTerm(instance_); }
  ApiSession(const ApiSession&) = delete;
  ApiSession& operator=(const ApiSession&) = delete;

  OlapHandle context() const { return context_; }

  OlapStatus Open(const std::string& path, OlapHandle& outline) const {
    const OlapObjectDescriptor descriptor = DescriptorFor(context_, path);
    return OlapOtlOpenOutline(context_, &descriptor, 0, 0, &outline);
  }

 private:
  OlapHandle instance_ = 0;
  OlapHandle context_ = 0;
};

// Closes an outline at the end of a scope.
class OpenedOutline {
 public:
  OpenedOutline(const ApiSession& session, const std::string& path)
      : status_(session.Open(path, handle_)) {}
  ~OpenedOutline() {
    if (handle_ != 0) OlapOtlCloseOutline(handle_);
  }
  OpenedOutline(const OpenedOutline&) = delete;
  OpenedOutline& operator=(const OpenedOutline&) = delete;

  OlapStatus status() const { return status_; }
  OlapHandle handle() const { return handle_; }

 private:
  OlapHandle handle_ = 0;
  OlapStatus status_;
};

}  // namespace outline_test
