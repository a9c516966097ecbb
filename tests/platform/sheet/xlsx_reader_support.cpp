/*
 * Turns a saved .xlsx file into a ReadWorkbook for tests to compare. ReadXlsx loads the shared
 * strings and cell formats first, because cells refer to both by index, then follows the
 * workbook's sheet list through its relationships to each worksheet part, and ends with the
 * document properties. Parts are fetched by ReadEntry and parsed by ParsePart. All share one zip
 * handle that has a single current entry, so a part is read to its end before the next is located.
 */
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string_view>

#include <minizip/unzip.h>
#include <pugixml.hpp>

#include "tests/platform/sheet/xlsx_reader.h"

namespace sheet_test {
namespace {

// Closes the archive on every way out, exceptions included. unique_ptr doesn't call it for a null
// handle, so a failed open needs no extra care.
struct ZipClose {
  void operator()(void* zip) const { unzClose(zip); }
};
using Zip = std::unique_ptr<void, ZipClose>;

Zip OpenZip(const std::string& path) {
  Zip zip(unzOpen64(path.c_str()));
  if (!zip) throw std::runtime_error("not a zip file: " + path);
  return zip;
}

std::string ReadEntry(void* zip, const std::string& name) {
  // Makes the entry the current one, which the calls below work on. The 1 asks for a
  // case-sensitive match of the name.
  if (unzLocateFile(zip, name.c_str(), 1) != UNZ_OK) {
    throw std::runtime_error("no part " + name);
  }
  if (unzOpenCurrentFile(zip) != UNZ_OK) throw std::runtime_error("cannot open part " + name);
  std::string contents;
  char buffer[65536];
  // Bytes read by the last call: positive while data comes, 0 at the end, negative on an error. It
  // is declared outside the loop because it is tested after it.
  int read;
  while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) contents.append(buffer, read);
  // minizip reports a CRC mismatch only on closing an entry that was read to its end, so this
  // result counts as much as that of the reads.
  const int closed = unzCloseCurrentFile(zip);
  if (read < 0 || closed != UNZ_OK) throw std::runtime_error("damaged part " + name);
  return contents;
}

pugi::xml_document ParsePart(void* zip, const std::string& name) {
  const std::string contents = ReadEntry(zip, name);
  pugi::xml_document document;
  // load_buffer parses a copy of its own, so the document outlives the local contents.
  const pugi::xml_parse_result parsed = document.load_buffer(contents.data(), contents.size());
  if (!parsed) {
    throw std::runtime_error("malformed XML in " + name + ": " + parsed.description() +
                             " at byte " + std::to_string(parsed.offset));
  }
  return document;
}

// A text of the format decoded: _xHHHH_ stands for the character HHHH.
std::string DecodeEscapes(std::string_view text) {
  std::string decoded;
  for (std::size_t index = 0; index < text.size();) {
    // An escape is seven characters long: "_x", four digits and "_". The length test comes first
    // and keeps text[index + 6] in range.
    if (index + 7 <= text.size() && text.substr(index, 2) == "_x" && text[index + 6] == '_') {
      const std::string digits(text.substr(index + 2, 4));
      char* end = nullptr;
      const unsigned long code = std::strtoul(digits.c_str(), &end, 16);
      // The end pointer shows whether all four characters were digits: "00G1" stops after two, so
      // that text is no escape and is copied as it stands. Codes below 0x80 are a single byte in
      // UTF-8, so one char holds them.
      if (end == digits.c_str() + 4 && code < 0x80) {
        decoded += static_cast<char>(code);
        // Skips the whole escape, so its result is not decoded again: "_x005F_x000A_" gives "_"
        // and then the plain text "x000A_".
        index += 7;
        continue;
      }
      if (end == digits.c_str() + 4) {
        throw std::runtime_error("escape beyond ASCII, not expected here: " + digits);
      }
    }
    // Copies one character only, so an escape that starts at the next one is still found.
    decoded += text[index++];
  }
  return decoded;
}

// The text of a string item (<si> or <is>): its runs joined.
std::string StringItemText(const pugi::xml_node& item) {
  std::string text;
  // Finds <t> at any depth, directly in the item or inside its formatted runs.
  for (const pugi::xpath_node& piece : item.select_nodes(".//t")) {
    text += piece.node().child_value();
  }
  return DecodeEscapes(text);
}

// One entry of the cellXfs list, which a cell names by its position in its s attribute.
struct CellStyle {
  bool wraps = false;
  std::string vertical;
};

std::string PathOfSheet(const pugi::xml_document& relations, const std::string& id) {
  const pugi::xml_node relation =
      relations.child("Relationships").find_child_by_attribute("Relationship", "Id", id.c_str());
  if (!relation) throw std::runtime_error("no relationship " + id);
  // Targets are taken as relative to xl/: "worksheets/sheet1.xml" becomes
  // "xl/worksheets/sheet1.xml".
  return "xl/" + std::string(relation.attribute("Target").value());
}

// "B12" to (12, 2).
std::pair<int, int> ParseReference(std::string_view reference) {
  int column = 0;
  std::size_t index = 0;
  while (index < reference.size() && reference[index] >= 'A' && reference[index] <= 'Z') {
    // Letters are digits from 1 to 26 in base 26, with no zero: "AB" is 1 * 26 + 2 = 28.
    column = column * 26 + (reference[index++] - 'A' + 1);
  }
  // The row goes first, as in the key of ReadSheet::cells, which therefore sorts row by row.
  return {std::stoi(std::string(reference.substr(index))), column};
}

}  // namespace

std::vector<std::string> ZipEntries(const std::string& path) {
  Zip zip = OpenZip(path);
  std::vector<std::string> names;
  // Stops at the first status other than UNZ_OK, which includes the one for the end of the list.
  for (int status = unzGoToFirstFile(zip.get()); status == UNZ_OK;
       status = unzGoToNextFile(zip.get())) {
    char name[512];
    unzGetCurrentFileInfo64(zip.get(), nullptr, name, sizeof name, nullptr, 0, nullptr, 0);
    names.emplace_back(name);
  }
  return names;
}

ReadWorkbook ReadXlsx(const std::string& path) {
  Zip zip = OpenZip(path);
  ReadWorkbook workbook;

  std::vector<std::string> shared_strings;
  // This part alone may be absent, as when a workbook has no shared texts. The others go straight
  // to ParsePart, which throws when one is missing.
  if (unzLocateFile(zip.get(), "xl/sharedStrings.xml", 1) == UNZ_OK) {
    const pugi::xml_document strings = ParsePart(zip.get(), "xl/sharedStrings.xml");
    for (const pugi::xml_node item : strings.child("sst").children("si")) {
      // Every item is kept, even an empty one, because its place in the list is the index that
      // cells use.
      shared_strings.push_back(StringItemText(item));
    }
  }

  std::vector<CellStyle> styles;
  const pugi::xml_document style_part = ParsePart(zip.get(), "xl/styles.xml");
  for (const pugi::xml_node format :
       style_part.child("styleSheet").child("cellXfs").children("xf")) {
    const pugi::xml_node alignment = format.child("alignment");
    // A format without an alignment element gives a null node, whose attributes read as false and
    // "", the defaults of CellStyle.
    styles.push_back(
        {alignment.attribute("wrapText").as_bool(), alignment.attribute("vertical").value()});
  }

  const pugi::xml_document book = ParsePart(zip.get(), "xl/workbook.xml");
  const pugi::xml_document relations = ParsePart(zip.get(), "xl/_rels/workbook.xml.rels");
  // A missing element or attribute along this path reads as 0, the first sheet.
  workbook.active_sheet = book.child("workbook")
                              .child("bookViews")
                              .child("workbookView")
                              .attribute("activeTab")
                              .as_int();
  for (const pugi::xml_node entry : book.child("workbook").child("sheets").children("sheet")) {
    ReadSheet sheet;
    sheet.name = entry.attribute("name").value();
    const pugi::xml_document part =
        ParsePart(zip.get(), PathOfSheet(relations, entry.attribute("r:id").value()));
    const pugi::xml_node root = part.child("worksheet");
    sheet.default_row_height =
        root.child("sheetFormatPr").attribute("defaultRowHeight").as_double();
    // The page numbers count only when this flag is set; without it, fit_to_pages stays empty even
    // if pageSetup has them.
    if (root.child("sheetPr").child("pageSetUpPr").attribute("fitToPage").as_bool()) {
      // The format's defaults: one page across and one down.
      const pugi::xml_node setup = root.child("pageSetup");
      // The 1 is used only when the attribute is missing. A stored 0 is kept and means as many
      // pages as it takes.
      sheet.fit_to_pages = {setup.attribute("fitToWidth").as_int(1),
                            setup.attribute("fitToHeight").as_int(1)};
    }
    for (const pugi::xml_node column : root.child("cols").children("col")) {
      // One col element covers a range of columns: min 2 and max 4 set the same width for 2, 3 and
      // 4.
      for (int number = column.attribute("min").as_int();
           number <= column.attribute("max").as_int(); ++number) {
        sheet.column_widths[number] = column.attribute("width").as_double();
      }
    }
    for (const pugi::xml_node row : root.child("sheetData").children("row")) {
      if (row.attribute("ht"))
        sheet.row_heights[row.attribute("r").as_int()] = row.attribute("ht").as_double();
      for (const pugi::xml_node cell : row.children("c")) {
        ReadCell read;
        read.type = cell.attribute("t").value();
        read.has_formula = static_cast<bool>(cell.child("f"));
        if (read.type == "s") {
          // The value of such a cell is an index from 0 into shared_strings: with two strings, 0
          // and 1 are valid and 2 throws.
          const auto index = static_cast<std::size_t>(cell.child("v").text().as_ullong());
          if (index >= shared_strings.size())
            throw std::runtime_error("shared string out of range");
          read.text = shared_strings[index];
        } else if (read.type == "inlineStr") {
          read.text = StringItemText(cell.child("is"));
        } else {
          // Other types, such as numbers, keep the stored text as it is, with no escapes decoded.
          read.text = cell.child("v").child_value();
        }
        // A cell without an s attribute uses format 0, so even then the styles part must define at
        // least one.
        const auto style = static_cast<std::size_t>(cell.attribute("s").as_uint());
        if (style >= styles.size()) throw std::runtime_error("cell style out of range");
        read.wraps = styles[style].wraps;
        read.vertical_alignment = styles[style].vertical;
        sheet.cells[ParseReference(cell.attribute("r").value())] = read;
      }
    }
    workbook.sheets.push_back(std::move(sheet));
  }

  const pugi::xml_document core = ParsePart(zip.get(), "docProps/core.xml");
  // pugixml doesn't resolve namespaces, so "cp:" and "dc:" are matched as plain parts of the
  // names. A property that isn't found reads as "" and raises no error.
  const pugi::xml_node properties = core.child("cp:coreProperties");
  workbook.title = properties.child_value("dc:title");
  workbook.author = properties.child_value("dc:creator");
  workbook.comments = properties.child_value("dc:description");
  const pugi::xml_document app = ParsePart(zip.get(), "docProps/app.xml");
  workbook.company = app.child("Properties").child_value("Company");
  return workbook;
}

}  // namespace sheet_test
