/*
 * Gives tests open outlines, from existing files or from text made up on the spot. Text is first
 * written to a numbered file in a temporary folder and then takes the same path as any other file.
 * Every open goes through one local context, created on first use and shared by the whole process.
 */
#include "tests/support/client_api.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/support/temporary_folder.h"

namespace test_support {
namespace {

const std::filesystem::path& OutlineFolder() {
  static const TemporaryFolder folder;
  return folder.Path();
}

}  // namespace

OlapHandle LocalContext() {
  // If the start-up throws, the static stays uninitialised and the next call tries again.
  static const OlapHandle context = [] {
    OlapInitRecord init{};
    init.Version = OLAP_API_VERSION;
    OlapHandle instance = 0;
    OlapHandle local = 0;
    if (OlapInit(&init, &instance) != 0 || OlapCreateLocalContext(instance, "", "", &local) != 0) {
      throw std::runtime_error(std::string("client API start-up failed: ") + OlapGetLastMessage());
    }
    return local;
  }();
  return context;
}

OlapHandle OpenOutlineFile(const std::string& path) {
  // The name field is padded with blanks, as the API's text fields are.
  OlapObjectDescriptor descriptor;
  // Blanks the whole descriptor, so it has to come before the fields are set.
  std::memset(&descriptor, ' ', sizeof descriptor);
  // A name that fills the field exactly is accepted, since the field is padded and no terminator
  // is added.
  if (path.size() > sizeof descriptor.FileName) {
    throw std::runtime_error("the outline file name " + path + " is too long");
  }
  descriptor.Context = LocalContext();
  descriptor.ObjectType = OLAP_OBJECT_OUTLINE;
  std::memcpy(descriptor.FileName, path.data(), path.size());
  OlapHandle outline = 0;
  if (OlapOtlOpenOutline(LocalContext(), &descriptor, 0, 0, &outline) != 0) {
    throw std::runtime_error("cannot open the outline " + path + ": " + OlapGetLastMessage());
  }
  return outline;
}

std::string OutlineDocument(std::string_view dimensions) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<outline version=\"1\">\n" +
         std::string(dimensions) + "\n</outline>\n";
}

OlapHandle OpenOutlineDocument(const std::string& document) {
  static int file_number = 0;
  const std::filesystem::path path =
      OutlineFolder() / ("outline" + std::to_string(++file_number) + ".otl");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is opened as an outline.
  std::ofstream(path, std::ios::binary) << document;
  return OpenOutlineFile(path.string());
}

}  // namespace test_support
