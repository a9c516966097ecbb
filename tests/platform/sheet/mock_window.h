// A window whose answers each test scripts.
#pragma once

#include <optional>
#include <string>

#include <gmock/gmock.h>

#include "platform/sheet/spreadsheet.h"

namespace sheet_test {

// Calls without a scripted answer get gmock's defaults: no path from AskSaveAsPath and false from
// ConfirmReplace. A test that needs a path or a yes must therefore script it, and one that needs a
// call to happen must expect it.
class MockWindow : public sheet::ApplicationWindow {
 public:
  MOCK_METHOD(void, SetState, (int window_state), (override));
  MOCK_METHOD(void, SetVisible, (bool visible), (override));
  MOCK_METHOD(void, BringToFront, (), (override));
  MOCK_METHOD(std::optional<std::string>, AskSaveAsPath, (const std::string& proposed_name),
              (override));
  MOCK_METHOD(void, ShowSaveError, (const std::string& message), (override));
  MOCK_METHOD(bool, ConfirmReplace, (const std::string& path), (override));
  MOCK_METHOD(void, WorkbookChanged, (const sheet::Workbook& workbook), (override));
};

}  // namespace sheet_test
