// Test helpers for outline files: temporary files and an API session that
// opens them through the client API.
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

namespace outline_test {

// The whole content of a file ("" when it cannot be read).
inline std::string FileContent(const std::filesystem::path& file) {
  std::ifstream input(file, std::ios::binary);
  std::ostringstream text;
  text << input.rdbuf();
  return text.str();
}

// A fresh directory, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "outline-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  std::string Write(std::string_view name, std::string_view contents) const {
    const std::string file = (path_ / name).string();
    std::ofstream(file, std::ios::binary)
        .write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return file;
  }

 private:
  std::filesystem::path path_;
};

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
