// Reads back what a saved .xlsx report holds: the workbook's sheet list, the
// shared strings and each sheet's cells of columns A and B.
#include <minizip/unzip.h>
#include <pugixml.hpp>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/src/compare/report_contents.h"

namespace compare::testing {
namespace {

// Unpacks a saved workbook with minizip and turns its XML parts into ReportSheet values.
// ReadSavedWorkbook loads the shared strings and the relationship targets first, because the cells
// and the sheet list refer to them, then parses one part per listed sheet. ZipArchive owns the
// unzip handle and cannot be copied, since two owners would close it twice. Its reads share the
// handle's current entry, so parts are read one after another.
class ZipArchive {
 public:
  explicit ZipArchive(const std::string& path) : zip_(unzOpen64(path.c_str())) {
    // A constructor that throws runs no destructor, so unzClose never gets the null handle.
    if (zip_ == nullptr) throw std::runtime_error("not a zip archive: " + path);
  }
  ~ZipArchive() { unzClose(zip_); }
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // The last argument asks for a case-sensitive match. A hit also makes the entry current, which
  // Read() relies on.
  bool Has(const std::string& name) { return unzLocateFile(zip_, name.c_str(), 1) == UNZ_OK; }

  std::string Read(const std::string& name) {
    // The order matters: Has() selects the entry that unzOpenCurrentFile then opens.
    if (!Has(name) || unzOpenCurrentFile(zip_) != UNZ_OK) {
      throw std::runtime_error("missing part: " + name);
    }
    std::string contents;
    char buffer[65536];
    int read = 0;
    // Zero marks the end of the entry and a negative value an error; both end the loop, and the
    // sign is checked after the entry is closed.
    while ((read = unzReadCurrentFile(zip_, buffer, sizeof buffer)) > 0) {
      contents.append(buffer, static_cast<size_t>(read));
    }
    unzCloseCurrentFile(zip_);
    if (read < 0) throw std::runtime_error("cannot inflate part: " + name);
    return contents;
  }

 private:
  unzFile zip_;
};

pugi::xml_document Parse(ZipArchive& archive, const std::string& name) {
  pugi::xml_document document;
  const std::string contents = archive.Read(name);
  // load_buffer parses its own copy, so the document stays valid once contents is gone.
  if (!document.load_buffer(contents.data(), contents.size(), pugi::parse_default,
                            pugi::encoding_utf8)) {
    throw std::runtime_error("not XML: " + name);
  }
  return document;
}

// The text of a string item: plain (<t>) or rich text runs (<r><t>).
std::string StringItemText(const pugi::xml_node& item) {
  std::string text;
  for (const pugi::xml_node& node : item.children()) {
    // Runs are joined in document order, so "Old" and " Value" give "Old Value". Other children
    // add nothing.
    if (std::string_view(node.name()) == "t") text += node.text().get();
    if (std::string_view(node.name()) == "r") text += node.child("t").text().get();
  }
  return text;
}

// "B12" → column 2.
int ColumnOf(std::string_view reference) {
  int column = 0;
  for (char c : reference) {
    if (c < 'A' || c > 'Z') break;
    // Base 26 with A as 1: "AB7" gives 1, then 1 * 26 + 2 = 28, and stops at the digit. Without
    // leading capitals the result is 0.
    column = column * 26 + (c - 'A' + 1);
  }
  return column;
}

}  // namespace

std::vector<ReportSheet> ReadSavedWorkbook(const std::string& path) {
  ZipArchive archive(path);
  std::vector<std::string> shared_strings;
  // The part is optional: a workbook without shared strings may lack it.
  if (archive.Has("xl/sharedStrings.xml")) {
    const pugi::xml_document strings = Parse(archive, "xl/sharedStrings.xml");
    for (const pugi::xml_node& item : strings.child("sst").children("si")) {
      // Cells refer to strings by position, so empty items are kept as well.
      shared_strings.push_back(StringItemText(item));
    }
  }
  std::map<std::string, std::string> targets;
  const pugi::xml_document relations = Parse(archive, "xl/_rels/workbook.xml.rels");
  for (const pugi::xml_node& relation : relations.child("Relationships").children("Relationship")) {
    targets[relation.attribute("Id").value()] = relation.attribute("Target").value();
  }

  std::vector<ReportSheet> sheets;
  const pugi::xml_document workbook = Parse(archive, "xl/workbook.xml");
  for (const pugi::xml_node& entry : workbook.child("workbook").child("sheets").children("sheet")) {
    ReportSheet sheet{entry.attribute("name").value(), {}};
    const std::string target = targets[entry.attribute("r:id").value()];
    // Zip entry names have no leading slash: "/xl/a.xml" becomes "xl/a.xml", while a relative
    // "a.xml" is taken from xl/.
    const pugi::xml_document cells =
        Parse(archive, target.starts_with("/") ? target.substr(1) : "xl/" + target);
    for (const pugi::xml_node& row : cells.child("worksheet").child("sheetData").children("row")) {
      ReportRow contents;
      for (const pugi::xml_node& cell : row.children("c")) {
        const std::string_view type = cell.attribute("t").value();
        std::string value;
        if (type == "s") {
          // The cell holds an index, not text; at() throws when it lies outside the table.
          value = shared_strings.at(cell.child("v").text().as_uint());
        } else if (type == "inlineStr") {
          value = StringItemText(cell.child("is"));
        } else {
          value = cell.child("v").text().get();
        }
        const int column = ColumnOf(cell.attribute("r").value());
        if (column == 1) contents.label = value;
        if (column == 2) contents.text = value;
      }
      // Rows with nothing in A and B are dropped, so an index into rows is not a row number in the
      // sheet.
      if (!contents.label.empty() || !contents.text.empty()) sheet.rows.push_back(contents);
    }
    sheets.push_back(std::move(sheet));
  }
  return sheets;
}

}  // namespace compare::testing
