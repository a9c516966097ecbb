/*
 * Checks how an outline spec is told apart as a file or as server, application and database, and
 * how its parts are split. A name ending in ".otl", in any letter case, is a file even with a
 * colon in it, and goes whole into the database part.
 */
#include "src/driver/outline_spec.h"

#include <gtest/gtest.h>

namespace {

struct SpecCase {
  const char* spec;
  bool file_spec;
  // What ParseOutlineSpec leaves, starting from "S", "A" and "D".
  const char* server;
  const char* application;
  const char* database;
};

void PrintTo(const SpecCase& c, std::ostream* os) {
  *os << '"' << c.spec << '"';
}

// The split is at the first dot after the colon: "srv:app.db.x" gives "app" and "db.x", while
// "a.b:app.db" keeps its first dot in the server.
const SpecCase kCases[] = {
    {"srv:app.db", false, "srv", "app", "db"},
    {"srv:app.db.x", false, "srv", "app", "db.x"},
    {" srv : app . db ", false, "srv", "app", "db"},
    {"srv:app", false, "srv", "A", "D"},
    {"no colon", false, "S", "A", "D"},
    {"", false, "S", "A", "D"},
    {":app.db", false, "", "app", "db"},
    {"srv:.db", false, "srv", "", "db"},
    {"a.b:app.db", false, "a.b", "app", "db"},
    {"plan.otl", true, "", "", "plan.otl"},
    {"/data/Plan 2024.OTL", true, "", "", "/data/Plan 2024.OTL"},
    {"srv:app.oTl", true, "", "", "srv:app.oTl"},
    {".otl", true, "", "", ".otl"},
    {"plan.otl.bak", false, "S", "A", "D"},
    {"otl", false, "S", "A", "D"},
};

class OutlineSpecTest : public testing::TestWithParam<SpecCase> {};

TEST_P(OutlineSpecTest, SplitsTheSpec) {
  const SpecCase& c = GetParam();
  EXPECT_EQ(driver::IsFileSpec(c.spec), c.file_spec);
  // Starting values that no case produces show whether a part was left alone or emptied.
  std::string server = "S", application = "A", database = "D";
  driver::ParseOutlineSpec(c.spec, server, application, database);
  EXPECT_EQ(server, c.server);
  EXPECT_EQ(application, c.application);
  EXPECT_EQ(database, c.database);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutlineSpecTest, testing::ValuesIn(kCases));

}  // namespace
