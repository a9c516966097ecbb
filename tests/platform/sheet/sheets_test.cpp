/*
 * Tests how a workbook's sheets are found, added and activated, and how the application's active
 * cell follows. Most tests share a fixture with one workbook whose three sheets are renamed to
 * "Year", "Äpfel" and "Straße". They act on a sheet or cell and then look at the result from
 * elsewhere, such as the workbook's sheet order or application.ActiveCell(). Names outside ASCII
 * are spelled as UTF-8 bytes.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/sheet/spreadsheet.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

std::vector<std::string> SheetNames(const sheet::Workbook& workbook) {
  std::vector<std::string> names;
  for (const auto& sheet : workbook.AllSheets()) names.push_back(sheet->Name());
  return names;
}

class NewWorkbooks : public ::testing::TestWithParam<int> {};

TEST_P(NewWorkbooks, HaveSheetsInNewWorkbookSheetsTheFirstActiveAtItsFirstCell) {
  sheet::Application application;
  application.SetSheetsInNewWorkbook(GetParam());
  sheet::Workbook& workbook = application.AddWorkbook();

  std::vector<std::string> expected;
  // Default names count from 1, so a parameter of 3 expects Sheet1, Sheet2, Sheet3 in that order.
  for (int number = 1; number <= GetParam(); ++number) {
    expected.push_back("Sheet" + std::to_string(number));
  }
  EXPECT_THAT(SheetNames(workbook), ElementsAreArray(expected));
  // Addresses are compared, so the active sheet must be the very object that Item(1) returns, not
  // one that looks like it.
  EXPECT_EQ(&workbook.ActiveSheet(), &workbook.GetSheets().Item(1));
  const sheet::Cell active = application.ActiveCell();
  EXPECT_EQ(active.Row(), 1);
  EXPECT_EQ(active.Column(), 1);
}

INSTANTIATE_TEST_SUITE_P(Counts, NewWorkbooks, ::testing::Values(1, 3, 255));

class SheetsOfAWorkbook : public ::testing::Test {
 protected:
  SheetsOfAWorkbook() {
    sheets.Item(1).SetName("Year");
    sheets.Item(2).SetName("\xC3\x84pfel");
    // The literal is split because a hex escape takes every hex digit that follows: "\x9Fe" would
    // be read as one escape, 9FE.
    sheets.Item(3).SetName(
        "Stra\xC3\x9F"
        "e");
  }
  // The order of these members matters: each initializer uses the member above it, and all run
  // before the constructor body renames the sheets. The sheet count is left at its default, which
  // has to be three.
  sheet::Application application;
  sheet::Workbook& workbook = application.AddWorkbook();
  sheet::Sheets& sheets = workbook.GetSheets();
};

TEST_F(SheetsOfAWorkbook, AreFoundByPositionFromOne) {
  EXPECT_EQ(sheets.Count(), 3);
  EXPECT_EQ(sheets.Item(1).Name(), "Year");
  EXPECT_EQ(sheets.Item(3).Name(),
            "Stra\xC3\x9F"
            "e");
  // Positions just outside the valid range 1 to 3, and a negative one.
  for (const int absent : {0, -1, 4}) {
    EXPECT_THROW(sheets.Item(absent), sheet::SheetError) << absent;
  }
}

struct LookupCase {
  std::string asked;
  int position;  // 0: absent
};

class LookingUpSheetsByName : public SheetsOfAWorkbook,
                              public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LookingUpSheetsByName, IgnoresLetterCase) {
  if (GetParam().position == 0) {
    // The exception is caught by hand because its message matters too: it has to quote the name
    // that was asked for.
    try {
      sheets.Item(GetParam().asked);
      FAIL() << "found " << GetParam().asked;
    } catch (const sheet::SheetError& error) {
      EXPECT_THAT(error.what(), HasSubstr("\"" + GetParam().asked + "\""));
    }
  } else {
    EXPECT_EQ(&sheets.Item(GetParam().asked), &sheets.Item(GetParam().position));
  }
}

// "STRASSE" finds "Straße", so comparing has to fold ß to ss and not just change single letters.
// "Apfel" must not find "Äpfel": case is ignored, the umlaut is not. The name of 200 letters must
// appear uncut in the message.
INSTANTIATE_TEST_SUITE_P(Names, LookingUpSheetsByName,
                         ::testing::Values(LookupCase{"Year", 1}, LookupCase{"YEAR", 1},
                                           LookupCase{"\xC3\xA4PFEL", 2}, LookupCase{"STRASSE", 3},
                                           LookupCase{"Years", 0}, LookupCase{"", 0},
                                           LookupCase{"Apfel", 0},
                                           LookupCase{std::string(200, 'x'), 0}));

TEST_F(SheetsOfAWorkbook, BytesThatAreNotUtf8FindNoSheet) {
  // A lookup that replaced the bad byte FF by U+FFFD would turn "Ye\xFF" into exactly this name
  // and wrongly find the sheet.
  sheets.Item(1).SetName("Ye\xEF\xBF\xBD");  // U+FFFD, valid in a name
  EXPECT_THROW(sheets.Item("Ye\xFF"), sheet::SheetError);
}

TEST_F(SheetsOfAWorkbook, AddPlacesTheNewSheetRightAfterTheGivenOne) {
  sheet::Worksheet& added = sheets.Add(sheets.Item(1));
  EXPECT_THAT(SheetNames(workbook), ElementsAre("Year", "Sheet1", "\xC3\x84pfel",
                                                "Stra\xC3\x9F"
                                                "e"));
  sheets.Add(sheets.Item(sheets.Count()));
  EXPECT_EQ(sheets.Item(5).Name(), "Sheet2");
  // The reference from the first Add must still denote sheet 2 after another Add, so growing the
  // collection may not move sheets.
  EXPECT_EQ(&sheets.Item(2), &added);
}

TEST_F(SheetsOfAWorkbook, AddNamesTheSheetWithTheFirstFreeNumberLetterCaseIgnored) {
  // With "sheet1" and "Sheet3" taken, the first Add gets number 2. The second finds 1, 2 and 3
  // taken and gets 4.
  sheets.Item(1).SetName("sheet1");
  sheets.Item(2).SetName("Sheet3");
  EXPECT_EQ(sheets.Add(sheets.Item(3)).Name(), "Sheet2");
  EXPECT_EQ(sheets.Add(sheets.Item(4)).Name(), "Sheet4");
}

TEST_F(SheetsOfAWorkbook, AddActivatesTheNewSheetAtItsFirstCell) {
  // Moves the active cell away from row 1, column 1 first, so the checks below can't pass on a
  // position left over from before.
  sheets.Item(1).Cells(4, 2).Activate();
  sheet::Worksheet& added = sheets.Add(sheets.Item(1));
  EXPECT_EQ(&workbook.ActiveSheet(), &added);
  EXPECT_EQ(application.ActiveCell().Row(), 1);
  EXPECT_EQ(application.ActiveCell().Column(), 1);
}

TEST_F(SheetsOfAWorkbook, AddRefusesASheetOfAnotherWorkbook) {
  sheet::Workbook& other = application.AddWorkbook();
  EXPECT_THROW(sheets.Add(other.GetSheets().Item(1)), sheet::SheetError);
  // A refused Add leaves the collection as it was.
  EXPECT_EQ(sheets.Count(), 3);
}

TEST_F(SheetsOfAWorkbook, EachKeepItsOwnActiveCell) {
  sheets.Item(1).Activate();
  // Offset counts from the active cell: row 1 plus 6 is row 7. On the second sheet, (1, 1) offset
  // by (2, 1) is (3, 2).
  application.ActiveCell().Offset(6, 0).Activate();
  sheets.Item(2).Activate();
  EXPECT_EQ(application.ActiveCell().Row(), 1);
  application.ActiveCell().Offset(2, 1).Activate();

  sheets.Item(1).Activate();
  EXPECT_EQ(application.ActiveCell().Row(), 7);
  EXPECT_EQ(application.ActiveCell().Column(), 1);
  sheets.Item(2).Activate();
  EXPECT_EQ(application.ActiveCell().Row(), 3);
  EXPECT_EQ(application.ActiveCell().Column(), 2);
}

TEST_F(SheetsOfAWorkbook, ActivatingACellOfAnotherSheetActivatesThatSheet) {
  sheets.Item(3).Cells(5, 1).Activate();
  EXPECT_EQ(&workbook.ActiveSheet(), &sheets.Item(3));
  EXPECT_EQ(application.ActiveCell().Row(), 5);
}

TEST_F(SheetsOfAWorkbook, ActivatingASheetOfAnotherWorkbookActivatesThatWorkbook) {
  sheet::Workbook& other = application.AddWorkbook();
  other.GetSheets().Item(1).Cells(9, 1).Activate();
  sheets.Item(2).Activate();
  // Writing through the active cell shows where input really lands: in this workbook, while the
  // other one, active until now, stays empty with a last used row of 0.
  application.ActiveCell().SetValue("here");
  EXPECT_EQ(sheets.Item(2).Cells(1, 1).Text(), "here");
  EXPECT_EQ(other.GetSheets().Item(1).LastUsedRow(), 0);
}

}  // namespace
