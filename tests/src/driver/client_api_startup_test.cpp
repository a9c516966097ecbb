/*
 * Checks the start of the OLAP client API in two parts: the byte layout of the record that
 * FillInitRecord builds from a path, and what InitClientApi does with the library's answers. A
 * failed OlapInit comes back as a status, while a version that is too low or cannot be read
 * throws; by then the instance exists and the caller has to end it.
 */
#include "src/driver/client_api_startup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/olap/olap_test_seam.h"
#include "src/common/numbered_error.h"
#include "tests/platform/desktop/test_environment.h"

namespace {

std::string Bytes(const OlapInitRecord& record, size_t offset, size_t width) {
  return std::string(reinterpret_cast<const char*>(&record) + offset, width);
}

// Copies the bytes out, because reading them through a cast pointer would break the aliasing
// rules.
template <typename Number>
Number NumberAt(const OlapInitRecord& record, size_t offset) {
  Number value;
  std::memcpy(&value, reinterpret_cast<const char*>(&record) + offset, sizeof value);
  return value;
}

// The text may have at most 1024 characters; a longer one would make the unsigned subtraction wrap
// around.
std::string Padded(const std::string& text) {
  return text + std::string(1024 - text.size(), ' ');
}

TEST(FillInitRecordTest, SetsEveryFieldAtItsOffset) {
  // 1101 characters, more than the field's 1024. The path is cut, and in the message file's field
  // the appended "/Bin/Olap.mdb" falls off entirely.
  const std::string long_path = "/" + std::string(1100, 'p');
  const struct {
    std::string olap_path;
    std::string local_path;
    std::string message_file;
  } cases[] = {
      {"", Padded(""), Padded("/Bin/Olap.mdb")},
      {"/opt/olap", Padded("/opt/olap"), Padded("/opt/olap/Bin/Olap.mdb")},
      {long_path, long_path.substr(0, 1024), long_path.substr(0, 1024)},
  };
  for (const auto& c : cases) {
    const OlapInitRecord record = driver::FillInitRecord(c.olap_path);
    // The fields follow each other without gaps: 4 + 2 bytes of numbers, then three texts of 1024
    // bytes from 6, 1030 and 2054, then three numbers from 3078. The first two texts are padded
    // with blanks, the third is all zero bytes.
    EXPECT_EQ(NumberAt<int32_t>(record, 0), 0x70000);
    EXPECT_EQ(NumberAt<int16_t>(record, 4), 5);
    EXPECT_EQ(Bytes(record, 6, 1024), c.local_path) << "OLAPPATH " << c.olap_path.substr(0, 20);
    EXPECT_EQ(Bytes(record, 1030, 1024), c.message_file);
    EXPECT_EQ(Bytes(record, 2054, 1024), std::string(1024, '\0'));
    EXPECT_EQ(NumberAt<int16_t>(record, 3078), 1);
    EXPECT_EQ(NumberAt<int16_t>(record, 3080), 100);
    EXPECT_EQ(NumberAt<int16_t>(record, 3082), 0);
  }
}

// Faults are global to the library, so they are cleared on both sides of a test. OLAPPATH is
// unset, which keeps the machine's own setting out.
class InitClientApiTest : public testing::Test {
 protected:
  void SetUp() override { OlapTestClearFaults(); }
  void TearDown() override { OlapTestClearFaults(); }
  ScopedEnvironmentVariable olap_path_{"OLAPPATH", std::nullopt};
};

TEST_F(InitClientApiTest, TestsTheVersion) {
  // 0x50000 is the lowest accepted version and 0x4FFFF is refused. 0x80000000 is negative as an
  // int32_t and is refused too.
  const struct {
    int32_t version;
    const char* error;  // null: accepted
  } cases[] = {
      {0x70000, nullptr},
      {0x50000, nullptr},
      {0x4FFFF, driver::kUnsupportedClientApi},
      {static_cast<int32_t>(0x80000000u), driver::kUnsupportedClientApi},
  };
  for (const auto& c : cases) {
    OlapTestReportVersion(c.version);
    OlapHandle instance = 0;
    try {
      EXPECT_EQ(driver::InitClientApi(instance), OLAP_OK);
      EXPECT_EQ(c.error, nullptr) << "version " << std::hex << c.version << " accepted";
    } catch (const common::NumberedError& error) {
      ASSERT_NE(c.error, nullptr) << "version " << std::hex << c.version << " refused";
      EXPECT_EQ(error.Number(), 9999);
      EXPECT_STREQ(error.what(), c.error);
    }
    EXPECT_NE(instance, 0u) << "the instance OlapInit handed out is kept either way";
    // The instance has to be ended after a refusal as well; the exception does not release it.
    OlapTerm(instance);
  }
}

TEST_F(InitClientApiTest, FailedVersionQueryCannotValidate) {
  // Here OlapInit succeeds and the query after it fails, which has a message of its own.
  OlapTestFailEveryCall("OlapGetAPIVersion", OLAP_STATUS_INVALID_ARGUMENT);
  OlapHandle instance = 0;
  try {
    driver::InitClientApi(instance);
    ADD_FAILURE() << "no error";
  } catch (const common::NumberedError& error) {
    EXPECT_EQ(error.Number(), 9999);
    EXPECT_STREQ(error.what(), "Unable to validate client API.");
  }
  EXPECT_NE(instance, 0u);
  OlapTerm(instance);
}

TEST_F(InitClientApiTest, ReturnsTheStatusOfAFailedInit) {
  OlapTestFailEveryCall("OlapInit", OLAP_STATUS_TOO_MANY_HANDLES);
  OlapHandle instance = 0;
  EXPECT_EQ(driver::InitClientApi(instance), OLAP_STATUS_TOO_MANY_HANDLES);
  // No instance was handed out, so there is none to end.
  EXPECT_EQ(instance, 0u);
}

}  // namespace
