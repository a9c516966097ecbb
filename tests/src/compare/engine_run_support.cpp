#include "tests/src/compare/engine_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/olap/olap_test_seam.h"
#include "src/compare/outline_walk.h"
#include "src/driver/outline_descriptor.h"
#include "src/report/dimension_sheet_writer.h"
#include "tests/support/temporary_folder.h"

namespace compare::testing {
namespace {

// The folder of the outline files, made on first use and removed when the
// process ends.
const std::filesystem::path& OutlineFolder() {
  static const test_support::TemporaryFolder folder;
  return folder.Path();
}

OlapHandle FindIn(OlapHandle outline, const std::string& name) {
  OlapHandle member = 0;
  if (OlapOtlFindMember(outline, name.c_str(), &member) != 0 || member == 0) {
    ADD_FAILURE() << "no member " << name;
  }
  return member;
}

}  // namespace

std::string OutlineDocument(std::string_view dimensions) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<outline version=\"1\">\n" +
         std::string(dimensions) + "\n</outline>\n";
}

OlapHandle LocalContext() {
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

OlapHandle OpenOutlineDocument(const std::string& document) {
  static int file_number = 0;
  const std::filesystem::path path =
      OutlineFolder() / ("outline" + std::to_string(++file_number) + ".otl");
  std::ofstream(path, std::ios::binary) << document;

  const OlapObjectDescriptor descriptor =
      driver::FillObjectDescriptor(LocalContext(), path.string());

  OlapHandle outline = 0;
  if (OlapOtlOpenOutline(LocalContext(), &descriptor, 0, 0, &outline) != 0) {
    ADD_FAILURE() << "cannot open the outline: " << OlapGetLastMessage();
  }
  return outline;
}

EngineRun::EngineRun(std::string_view original_dimensions, std::string_view modified_dimensions) {
  run_.hLocalCtx = LocalContext();
  run_.hOriginalOutline = OpenOutlineDocument(OutlineDocument(original_dimensions));
  run_.hModifiedOutline = OpenOutlineDocument(OutlineDocument(modified_dimensions));
  run_.SpreadsheetApp = std::make_unique<sheet::Application>();
  run_.SpreadsheetApp->SetSheetsInNewWorkbook(1);
  run_.ReportWorkbook = &run_.SpreadsheetApp->AddWorkbook();
  run_.MatchedMembers = std::make_unique<run::MatchedMembers>();
}

EngineRun::~EngineRun() {
  OlapTestClearFaults();
  if (run_.hOriginalOutline != 0) OlapOtlCloseOutline(run_.hOriginalOutline);
  if (run_.hModifiedOutline != 0) OlapOtlCloseOutline(run_.hModifiedOutline);
}

void EngineRun::WalkOriginal() {
  OlapHandle first = 0;
  ASSERT_EQ(OlapOtlGetFirstMember(run_.hOriginalOutline, &first), 0);
  compare::WalkOriginal(run_, first);
}

void EngineRun::WalkModified() {
  OlapHandle first = 0;
  ASSERT_EQ(OlapOtlGetFirstMember(run_.hModifiedOutline, &first), 0);
  compare::WalkModified(run_, first);
}

void EngineRun::CloseSheets() {
  report::WriteDimensionSheet(run_, "", true);
}

void EngineRun::CompareAll() {
  WalkOriginal();
  WalkModified();
  CloseSheets();
}

OlapHandle EngineRun::OriginalMember(const std::string& name) const {
  return FindIn(run_.hOriginalOutline, name);
}

OlapHandle EngineRun::ModifiedMember(const std::string& name) const {
  return FindIn(run_.hModifiedOutline, name);
}

}  // namespace compare::testing
