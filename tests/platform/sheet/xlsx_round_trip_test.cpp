// A saved workbook read back by readers other than the writer.
#include <fcntl.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/desktop/file_descriptor.h"
#include "platform/sheet/spreadsheet.h"
#include "platform/sheet/xlsx_writer.h"
#include "tests/platform/sheet/xlsx_reader.h"
#include "tests/support/temporary_folder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

// The width stored for a column of `characters` characters: libxlsxwriter
// adds the cell padding and rounds to the font's pixels.
constexpr double kStoredWidthTolerance = 1;

// Each text is one that saving could change: the start of a formula or a number, line breaks,
// control characters, what looks like an escape, blanks at the ends. The fixture puts the text at
// index i into row i + 1 and the tests work out their expectations from the index. A new text
// needs no other edit as long as LinesOf counts its lines rightly and there are at most 100, since
// the width expected of column 1 is that of two digits.
const std::vector<std::string> kTexts = {
    "Sales",
    "=SUM(A1)",
    "+1",
    "-x",
    "@x",
    "Changed Alias\nOld Value: \"a\"\nNew Value: \"b\"",
    "control \x01 and \x1F kept",
    "literal _x0041_ stays",
    "tab\there",
    "lone carriage\rreturn",
    "  leading and trailing blanks  ",
    "\xC3\x84pfel \xE5\x90\x8D\xE5\x89\x8D",
    // Wider than the widest column (255): two lines of it.
    std::string(300, 'x'),
};

// The lines a text of kTexts takes in its fitted column.
int LinesOf(const std::string& text) {
  // The size is in bytes and the answer is 2 however long the text is, so this holds for one line
  // that wraps once: 300 characters fill 255 and leave 45.
  if (text.size() > sheet::kMaxColumnWidth) return 2;
  // Only a line feed starts a new line: the alias text has two and takes three lines, while the
  // text with the lone carriage return takes one.
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

struct StorageCase {
  std::string label;
  sheet::CellStorage storage;
  // With "inlineStr" the text stands in the cell itself; with "s" the cell holds an index into the
  // shared string table.
  std::string string_type;  // how a cell holds its text
};

// The constructor builds a workbook, saves it with the storage under test and reads it back, so
// every test has a file of its own and only looks at `read`.
class RoundTrip : public ::testing::TestWithParam<StorageCase> {
 protected:
  RoundTrip() {
    // One sheet to begin with, so that the two Add calls below settle the order; without this a
    // new workbook has three, as the test of the empty workbook shows.
    application.SetSheetsInNewWorkbook(1);
    sheet::Workbook& workbook = application.AddWorkbook();
    workbook.SetBuiltinDocumentProperty("Title", "Outline Comparison of b to a");
    workbook.SetBuiltinDocumentProperty("Author", "Orlesk");
    workbook.SetBuiltinDocumentProperty("Company", "Fenmarrow & <Co>");
    workbook.SetBuiltinDocumentProperty("Comments", "Created with\x01 outline-delta");

    sheet::Worksheet& measures = workbook.ActiveSheet();
    measures.SetName("Measures");
    for (std::size_t row = 0; row < kTexts.size(); ++row) {
      // The apostrophe marks the digits as text and is not part of the value: row 1 is expected to
      // read back as "0".
      measures.Cells(static_cast<int>(row) + 1, 1).SetValue("'" + std::to_string(row));
      measures.Cells(static_cast<int>(row) + 1, 2).SetValue(kTexts[row]);
    }
    measures.SetVerticalAlignmentOfAllCells(sheet::kAlignTop);
    // Fitting must replace this width, as column 1 has cells, and must leave that of column 3,
    // which has none.
    measures.SetColumnWidth(1, 100);
    measures.SetColumnWidth(3, 200);
    measures.AutoFitColumns();
    // Rows come after columns because the heights expected are those at the fitted widths, where
    // only the 300 characters have to wrap.
    measures.AutoFitRows();

    sheet::Worksheet& year = workbook.GetSheets().Add(measures);
    year.SetName("\xC3\x84pfel & Year");
    year.Cells(1, 1).SetValue("No changes");
    // This sheet also goes directly after Measures and so pushes the earlier one back: in
    // `read.sheets` Measures is 0, Between 1 and the year sheet 2.
    workbook.GetSheets().Add(measures).SetName("Between");
    // Item counts from 1, `active_sheet` in the read workbook from 0.
    workbook.GetSheets().Item(1).Activate();

    const desktop::FileDescriptor temporary_folder(
        open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    sheet::WriteXlsxFile(workbook, path, temporary_folder.get(), GetParam().storage);
    read = sheet_test::ReadXlsx(path);
  }

  test_support::TemporaryFolder folder;
  // Must stay declared after `folder`, since members are initialised in the order of their
  // declaration.
  std::string path = (folder / "report.xlsx");
  sheet::Application application;
  sheet_test::ReadWorkbook read;
};

TEST_P(RoundTrip, KeepsSheetNamesInWorkbookOrderAndTheActiveSheet) {
  std::vector<std::string> names;
  for (const auto& sheet : read.sheets) names.push_back(sheet.name);
  EXPECT_THAT(names, ElementsAre("Measures", "Between", "\xC3\x84pfel & Year"));
  EXPECT_EQ(read.active_sheet, 0);
}

TEST_P(RoundTrip, KeepsEveryCellAsTextExactly) {
  const auto& cells = read.sheets.at(0).cells;
  // Two columns of 13 texts make 26 cells; the width given to column 3 must not add any.
  ASSERT_EQ(cells.size(), 2 * kTexts.size());
  for (std::size_t row = 0; row < kTexts.size(); ++row) {
    const int number = static_cast<int>(row) + 1;
    for (const auto& [column, text] :
         {std::pair{1, std::to_string(row)}, std::pair{2, kTexts[row]}}) {
      const sheet_test::ReadCell& cell = cells.at({number, column});
      EXPECT_EQ(cell.text, text);
      EXPECT_EQ(cell.type, GetParam().string_type) << text;  // never a number
      EXPECT_FALSE(cell.has_formula) << text;
    }
  }
  EXPECT_EQ(read.sheets.at(2).cells.at({1, 1}).text, "No changes");
  EXPECT_TRUE(read.sheets.at(1).cells.empty());
}

TEST_P(RoundTrip, WrapsExactlyTheCellsThatNeedItAndAlignsTheTopWhereAsked) {
  for (const auto& [position, cell] : read.sheets.at(0).cells) {
    // Checked both ways: the alias text and the 300 characters wrap, and no other cell may.
    EXPECT_EQ(cell.wraps, LinesOf(cell.text) > 1) << cell.text;
    EXPECT_EQ(cell.vertical_alignment, "top") << cell.text;
  }
  const sheet_test::ReadCell& other = read.sheets.at(2).cells.at({1, 1});
  EXPECT_FALSE(other.wraps);
  EXPECT_EQ(other.vertical_alignment, "");
}

TEST_P(RoundTrip, StoresFittedWidthsAndKeptWidths) {
  const auto& widths = read.sheets.at(0).column_widths;
  // The widest labels in column 1 are "10" to "12", hence two characters and the margin, not the
  // 100 set before fitting.
  EXPECT_NEAR(widths.at(1), 2 + sheet::kAutoFitMargin, kStoredWidthTolerance);
  EXPECT_NEAR(widths.at(2), sheet::kMaxColumnWidth, kStoredWidthTolerance);
  EXPECT_NEAR(widths.at(3), 200, kStoredWidthTolerance);
  EXPECT_EQ(widths.count(4), 0u);
  EXPECT_TRUE(read.sheets.at(2).column_widths.empty());
}

TEST_P(RoundTrip, StoresRowHeightsByLines) {
  const sheet_test::ReadSheet& sheet = read.sheets.at(0);
  EXPECT_EQ(sheet.default_row_height, sheet::kPointsPerLine);
  for (std::size_t row = 0; row < kTexts.size(); ++row) {
    const int lines = LinesOf(kTexts[row]);
    // A row of the default height may be left out of the file, so a missing entry counts as the
    // default; the alias text needs three times kPointsPerLine.
    const auto stored = sheet.row_heights.find(static_cast<int>(row) + 1);
    const double height =
        stored == sheet.row_heights.end() ? sheet.default_row_height : stored->second;
    EXPECT_EQ(height, lines * sheet::kPointsPerLine) << kTexts[row];
  }
  EXPECT_TRUE(read.sheets.at(2).row_heights.empty());
}

// Printed, the member and the change stay on one page across.
TEST_P(RoundTrip, EverySheetPrintsOnePageWide) {
  for (const sheet_test::ReadSheet& sheet : read.sheets) {
    // One page across; the 0 leaves the number of pages down open.
    EXPECT_EQ(sheet.fit_to_pages, std::make_optional(std::pair{1, 0})) << sheet.name;
  }
}

TEST_P(RoundTrip, StoresTheFourDocumentProperties) {
  EXPECT_EQ(read.title, "Outline Comparison of b to a");
  EXPECT_EQ(read.author, "Orlesk");
  EXPECT_EQ(read.company, "Fenmarrow & <Co>");
  // A property has no escape for a control character: it shows as U+FFFD.
  EXPECT_EQ(read.comments, "Created with\xEF\xBF\xBD outline-delta");
}

TEST_P(RoundTrip, HoldsThePartsOfAWorkbookPackage) {
  std::vector<std::string> parts = {
      "[Content_Types].xml",        "_rels/.rels",       "xl/workbook.xml",
      "xl/_rels/workbook.xml.rels", "xl/styles.xml",     "xl/worksheets/sheet1.xml",
      "xl/worksheets/sheet3.xml",   "docProps/core.xml", "docProps/app.xml"};
  // Only the in-memory storage collects its texts in a table of their own. The matcher allows
  // further parts, so the row-by-row case does not prove that this one is absent.
  if (GetParam().string_type == "s") parts.push_back("xl/sharedStrings.xml");
  EXPECT_THAT(sheet_test::ZipEntries(path), IsSupersetOf(parts));
}

INSTANTIATE_TEST_SUITE_P(
    Storages, RoundTrip,
    ::testing::Values(StorageCase{"row_by_row", sheet::CellStorage::kRowByRow, "inlineStr"},
                      StorageCase{"in_memory", sheet::CellStorage::kInMemory, "s"}),
    [](const auto& info) { return info.param.label; });

TEST(RoundTripOfAFullCell, KeepsALiteralEscapeAsTextWhenItStillFitsAndSavesEitherWay) {
  test_support::TemporaryFolder folder;
  sheet::Application application;
  application.SetDisplayAlerts(false);
  sheet::Workbook& workbook = application.AddWorkbook();
  const std::string fits = std::string(100, 'x') + "_x0041_";
  // The literal "_x0041_" has 7 characters, so this text fills the cell to its limit, and escaping
  // it would make it too long. Read back unescaped, it stands for the character 0x41, "A".
  const std::string full = std::string(sheet::kMaxCellCharacters - 7, 'x') + "_x0041_";
  workbook.ActiveSheet().Cells(1, 1).SetValue(fits);
  workbook.ActiveSheet().Cells(2, 1).SetValue(full);

  workbook.SaveAs((folder / "full.xlsx"), 1, false);

  const sheet_test::ReadWorkbook read = sheet_test::ReadXlsx((folder / "full.xlsx"));
  const auto& cells = read.sheets.at(0).cells;
  EXPECT_EQ(cells.at({1, 1}).text, fits);
  // No room for the escape's escape: the reader shows the character.
  EXPECT_EQ(cells.at({2, 1}).text, std::string(sheet::kMaxCellCharacters - 7, 'x') + "A");
}

TEST(RoundTripOfAnEmptyWorkbook, GivesAWorkbookOfEmptySheets) {
  test_support::TemporaryFolder folder;
  sheet::Application application;
  application.SetDisplayAlerts(false);
  application.AddWorkbook().SaveAs((folder / "empty.xlsx"), 1, false);
  const sheet_test::ReadWorkbook read = sheet_test::ReadXlsx((folder / "empty.xlsx"));
  // No number of sheets was set here, so the workbook has the three it gets by default.
  ASSERT_EQ(read.sheets.size(), 3u);
  for (const auto& sheet : read.sheets) EXPECT_TRUE(sheet.cells.empty()) << sheet.name;
  EXPECT_EQ(read.title, "");
}

}  // namespace
