/*
 * Checks the JSON rows, one object on a line for each kept row. The fixture opens a sheet, the
 * tests emit changes into it, and the lines are either compared as text or parsed again to compare
 * their values.
 */
#include "src/report/json_rows.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/src/report/report_run.h"

namespace report {
namespace {

class JsonRowsTest : public ::testing::Test {
 protected:
  // The sheet is never ended here: the rows kept so far can be read while it is open.
  JsonRowsTest() { report_.writer.BeginSheet({"Measures", compare::Pass::kOriginal, "Measures"}); }
  void Write(std::string_view label, const compare::ChangeEntry& entry) {
    report_.writer.Emit(label, entry);
  }
  testing::ReportRun report_;
};

// Keys in the order of the report, and only those the change has.
TEST_F(JsonRowsTest, WritesOneObjectALineWithTheKeysTheChangeHas) {
  Write("Profit", {"Changed Formula\nOld Value: \"a\"\nNew Value: \"b\"", "Changed Formula",
                   "Formula", "a", "b"});
  // An entry of just a text and a kind leaves property, old and new unset, so those three keys are
  // missing from its line.
  Write("Sales", {"Deleted or unable to locate by name/alias.",
                  "Deleted or unable to locate by name/alias."});
  Write("Cola", {"Added UDA \"Diet\"", "Added UDA", "UDA", std::nullopt, "Diet"});
  // Within the raw strings \n is JSON's two-character escape; the separate "\n" is the real line
  // feed that ends a row.
  EXPECT_EQ(
      report_.JsonLines(),
      (std::vector<std::string>{
          R"({"sheet":"Measures","member":"Profit","change":"Changed Formula\nOld Value: \"a\"\nNew Value: \"b\"","kind":"Changed Formula","property":"Formula","old":"a","new":"b"})"
          "\n",
          R"({"sheet":"Measures","member":"Sales","change":"Deleted or unable to locate by name/alias.","kind":"Deleted or unable to locate by name/alias."})"
          "\n",
          R"({"sheet":"Measures","member":"Cola","change":"Added UDA \"Diet\"","kind":"Added UDA","property":"UDA","new":"Diet"})"
          "\n"}));
}

// The member and the change are the cells' texts (a label's prefix and a
// tab of the change text are not there); the values are the outline's.
// Every text reads back exactly, whatever it holds.
TEST_F(JsonRowsTest, EscapesWhatJsonMustAndKeepsEveryTextReadable) {
  const std::string value = "tab\there \"quoted\" back\\slash \x01 \xC3\x84pfel\r\nend";
  Write("12", {"Added Comment \"" + value + "\"", "Added Comment", "Comment", std::nullopt, value});
  const std::vector<std::string> lines = report_.JsonLines();
  ASSERT_EQ(lines.size(), 1u);
  // The first line feed is the last character, so the one inside the value was escaped.
  EXPECT_EQ(lines[0].find('\n'), lines[0].size() - 1) << "one line";
  EXPECT_NE(lines[0].find("\\u0001"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("\xC3\x84pfel"), std::string::npos) << "UTF-8 as it is";
  const nlohmann::json object = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(object["member"], "12");
  // In the change text the tab has become four spaces and the CR LF pair is gone, as in the cell,
  // whereas the new value below keeps both.
  EXPECT_EQ(object["change"],
            "Added Comment \"tab    here \"quoted\" back\\slash \x01 \xC3\x84pfelend\"");
  EXPECT_EQ(object["new"], value);
  EXPECT_FALSE(object.contains("old"));
}

TEST_F(JsonRowsTest, ReplacesBytesThatAreNotUtf8) {
  Write("Bad\xFF", {"Added Alias \"x\xFE\"", "Added Alias", "Alias", std::nullopt, "x\xFE"});
  // The parser throws on invalid UTF-8, so getting an object at all shows that the bad bytes were
  // replaced.
  const nlohmann::json object = nlohmann::json::parse(report_.JsonLines().at(0));
  EXPECT_EQ(object["member"], "Bad\xEF\xBF\xBD");
  EXPECT_EQ(object["new"], "x\xEF\xBF\xBD");
}

}  // namespace
}  // namespace report
