/*
 * Runs sheet::CheckXlsxFile on small workbooks zipped here from a map of part names to XML. The
 * untouched parts must pass. Each damaged case alters a fresh copy of them before zipping and
 * expects an error that names the fault, while the last test alters the bytes of a finished zip.
 * CheckFailure turns the thrown error into text, so an empty result means that the check passed.
 */
#include "platform/sheet/xlsx_check.h"

#include <minizip/zip.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/sheet/spreadsheet.h"
#include "tests/support/file_content.h"
#include "tests/support/temporary_folder.h"

namespace {

using ::testing::HasSubstr;
using Parts = std::map<std::string, std::string>;

// The sheets carry no r:id and GoodParts has no xl/_rels/workbook.xml.rels, so the good case
// passes only while the check needs neither.
const std::string kWorkbookOfTwoSheets =
    R"(<workbook><sheets><sheet name="A" sheetId="1"/><sheet name="B" sheetId="2"/></sheets></workbook>)";
// Row 2 has a height but no cells. A1 and B1 name shared strings 0 and 1, and A3 holds its text
// itself.
const std::string kSheetOfTwoRows =
    R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)"
    R"(<row r="2" ht="30"/><row r="3"><c r="A3" t="inlineStr"><is><t>x</t></is></c></row></sheetData></worksheet>)";
const std::string kEmptySheet = "<worksheet><sheetData/></worksheet>";
const std::string kTwoStrings =
    R"(<sst count="2" uniqueCount="2"><si><t>a</t></si><si><t>b</t></si></sst>)";

// The parts of a workbook of two sheets, the first with two rows of three
// cells that name two shared strings, the second empty.
Parts GoodParts() {
  return {{"[Content_Types].xml", "<Types/>"},       {"_rels/.rels", "<Relationships/>"},
          {"xl/workbook.xml", kWorkbookOfTwoSheets}, {"xl/worksheets/sheet1.xml", kSheetOfTwoRows},
          {"xl/worksheets/sheet2.xml", kEmptySheet}, {"xl/sharedStrings.xml", kTwoStrings}};
}

// Rows, then cells, for each sheet. The first sheet counts 2 rows although its XML has three,
// because row 2 has no cells.
const std::vector<sheet::WrittenSheet> kWritten = {{2, 3}, {0, 0}};

// Returns void because the ASSERT macros need it. A failed one leaves only this function, and the
// calling test goes on.
void WriteZip(const std::string& path, const Parts& parts) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, content] : parts) {
    ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())),
              ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Only SheetError is turned into text; an exception of another type escapes and fails the test.
std::string CheckFailure(const std::string& path,
                         const std::vector<sheet::WrittenSheet>& written = kWritten) {
  try {
    sheet::CheckXlsxFile(path, written);
  } catch (const sheet::SheetError& error) {
    return error.what();
  }
  return "";
}

TEST(CheckXlsxFile, PassesAWorkbookThatHoldsWhatWasWritten) {
  test_support::TemporaryFolder folder;
  WriteZip(folder / "good.xlsx", GoodParts());
  EXPECT_EQ(CheckFailure(folder / "good.xlsx"), "");
}

// The label becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores. The damage is a plain function pointer, so its lambdas can't capture anything.
struct DamagedCase {
  std::string label;
  // Changes the good parts.
  void (*damage)(Parts& parts);
  std::string fault;
};

class DamagedWorkbook : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedWorkbook, FailsTheCheckNamingTheFault) {
  test_support::TemporaryFolder folder;
  Parts parts = GoodParts();
  GetParam().damage(parts);
  WriteZip(folder / "damaged.xlsx", parts);
  EXPECT_THAT(CheckFailure(folder / "damaged.xlsx"),
              AllOf(HasSubstr("does not read back whole"), HasSubstr(GetParam().fault)));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedWorkbook,
    ::testing::Values(
        DamagedCase{"sheet_cut_off",
                    [](Parts& parts) {
                      std::string& sheet = parts["xl/worksheets/sheet1.xml"];
                      // Half of the text ends before the closing tags, which leaves elements open.
                      sheet.resize(sheet.size() / 2);
                    },
                    "xl/worksheets/sheet1.xml is no well-formed XML"},
        DamagedCase{"other_part_cut_off",
                    [](Parts& parts) { parts["docProps/core.xml"] = "<cp:coreProperties>"; },
                    "docProps/core.xml is no well-formed XML"},
        DamagedCase{"row_missing",
                    [](Parts& parts) {
                      std::string& sheet = parts["xl/worksheets/sheet1.xml"];
                      // Removes everything from row 3 up to the end of the sheet data. Row 1 with
                      // its two cells is left, hence "1 rows and 2 cells".
                      sheet.erase(sheet.find("<row r=\"3\">"),
                                  sheet.find("</sheetData>") - sheet.find("<row r=\"3\">"));
                    },
                    "sheet 1 holds 1 rows and 2 cells of the 2 and 3 written"},
        DamagedCase{"cell_missing",
                    [](Parts& parts) {
                      std::string& sheet = parts["xl/worksheets/sheet1.xml"];
                      const size_t cell = sheet.find("<c r=\"B1\"");
                      // The search for the end tag starts at B1, or it would find the one of A1.
                      // The 4 is the length of "</c>". Row 1 keeps A1, so the row count stays 2
                      // and only the cells fall short.
                      sheet.erase(cell, sheet.find("</c>", cell) + 4 - cell);
                    },
                    "sheet 1 holds 2 rows and 2 cells"},
        DamagedCase{"sheet_missing", [](Parts& parts) { parts.erase("xl/worksheets/sheet2.xml"); },
                    "holds 1 of the 2 written"},
        DamagedCase{"sheet_unlisted",
                    [](Parts& parts) {
                      // Both worksheet parts stay in the zip; only the workbook's list of them
                      // gets shorter.
                      parts["xl/workbook.xml"] =
                          R"(<workbook><sheets><sheet name="A"/></sheets></workbook>)";
                    },
                    "it lists 1 sheets"},
        DamagedCase{"shared_strings_missing",
                    [](Parts& parts) { parts.erase("xl/sharedStrings.xml"); },
                    "lacks texts that its cells name"},
        DamagedCase{"shared_string_missing",
                    [](Parts& parts) {
                      // The count attributes still say 2, so the loss shows only when the items
                      // themselves are counted. B1 names index 1, which is gone.
                      parts["xl/sharedStrings.xml"] =
                          R"(<sst count="2" uniqueCount="2"><si><t>a</t></si></sst>)";
                    },
                    "lacks texts that its cells name"},
        DamagedCase{"cell_names_no_string",
                    [](Parts& parts) {
                      std::string& sheet = parts["xl/worksheets/sheet1.xml"];
                      // The 8 is the length of "<v>1</v>". The XML stays well-formed and the
                      // counts stay right, so only the index that is no number can fail the check.
                      sheet.replace(sheet.find("<v>1</v>"), 8, "<v>one</v>");
                    },
                    "a cell of xl/worksheets/sheet1.xml names no shared string"}),
    [](const auto& info) { return info.param.label; });

// A zip whose bytes changed after it was written: the entry's data no longer
// matches its CRC, or the archive is cut short.
TEST(CheckXlsxFile, FailsAFileDamagedAfterItWasWritten) {
  test_support::TemporaryFolder folder;
  Parts parts = GoodParts();
  // Blanks before the root element are allowed because the part has no XML declaration; they make
  // the entry larger without changing what it holds.
  parts["xl/worksheets/sheet1.xml"] = std::string(20000, ' ') + kSheetOfTwoRows;
  const std::string path = folder / "book.xlsx";
  WriteZip(path, parts);
  const std::string good = test_support::FileContent(path);

  std::string flipped = good;
  // The first match is the name in the entry's local header, ahead of the zip's directory. The
  // name has 24 characters, so 30 lands six bytes into the compressed data that follows it.
  const size_t data = good.find("xl/worksheets/sheet1.xml") + 30;
  // XOR with a nonzero value always changes the byte.
  flipped[data] = static_cast<char>(flipped[data] ^ 0x55);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the check opens it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << flipped;
  EXPECT_THAT(CheckFailure(path), HasSubstr("sheet1.xml"));

  // Starts again from the good bytes. A zip without a comment ends in a 22-byte record that
  // locates its directory, so losing 40 bytes removes that record.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << good.substr(0, good.size() - 40);
  EXPECT_THAT(CheckFailure(path), HasSubstr("it is no zip archive"));
}

}  // namespace
