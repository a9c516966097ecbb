// Reads back what a saved .xlsx report holds: the workbook's sheet list, the
// shared strings and each sheet's cells of columns A and B; for a report too
// large to read whole, the end of its first sheet.
#include <minizip/unzip.h>
#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/support/report_contents.h"

namespace test_support {
namespace {

class ZipArchive {
 public:
  explicit ZipArchive(const std::string& path) : zip_(unzOpen64(path.c_str())) {
    if (zip_ == nullptr) throw std::runtime_error("not a zip archive: " + path);
  }
  ~ZipArchive() { unzClose(zip_); }
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  bool Has(const std::string& name) { return unzLocateFile(zip_, name.c_str(), 1) == UNZ_OK; }

  std::string Read(const std::string& name) {
    std::string contents;
    ReadInChunks(name, [&](std::string_view chunk) { contents += chunk; });
    return contents;
  }

  // Hands the part to `consume` piece by piece, for parts too large to hold.
  template <typename Consume>
  void ReadInChunks(const std::string& name, Consume&& consume) {
    if (!Has(name) || unzOpenCurrentFile(zip_) != UNZ_OK) {
      throw std::runtime_error("missing part: " + name);
    }
    char buffer[65536];
    int read = 0;
    while ((read = unzReadCurrentFile(zip_, buffer, sizeof buffer)) > 0) {
      consume(std::string_view(buffer, static_cast<size_t>(read)));
    }
    unzCloseCurrentFile(zip_);
    if (read < 0) throw std::runtime_error("cannot inflate part: " + name);
  }

 private:
  unzFile zip_;
};

pugi::xml_document Parse(ZipArchive& archive, const std::string& name) {
  pugi::xml_document document;
  const std::string contents = archive.Read(name);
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
    column = column * 26 + (c - 'A' + 1);
  }
  return column;
}

std::vector<std::string> SharedStrings(ZipArchive& archive) {
  std::vector<std::string> shared_strings;
  if (archive.Has("xl/sharedStrings.xml")) {
    const pugi::xml_document strings = Parse(archive, "xl/sharedStrings.xml");
    for (const pugi::xml_node& item : strings.child("sst").children("si")) {
      shared_strings.push_back(StringItemText(item));
    }
  }
  return shared_strings;
}

struct SheetPart {
  std::string name;
  std::string part;  // the sheet's part in the archive
};

std::vector<SheetPart> SheetParts(ZipArchive& archive) {
  std::map<std::string, std::string> targets;
  const pugi::xml_document relations = Parse(archive, "xl/_rels/workbook.xml.rels");
  for (const pugi::xml_node& relation : relations.child("Relationships").children("Relationship")) {
    targets[relation.attribute("Id").value()] = relation.attribute("Target").value();
  }
  std::vector<SheetPart> parts;
  const pugi::xml_document workbook = Parse(archive, "xl/workbook.xml");
  for (const pugi::xml_node& entry : workbook.child("workbook").child("sheets").children("sheet")) {
    const std::string target = targets[entry.attribute("r:id").value()];
    parts.push_back({entry.attribute("name").value(),
                     target.starts_with("/") ? target.substr(1) : "xl/" + target});
  }
  return parts;
}

// The label and text of a <row> element: its cells of columns A and B.
ReportRow RowContents(const pugi::xml_node& row, const std::vector<std::string>& shared_strings) {
  ReportRow contents;
  for (const pugi::xml_node& cell : row.children("c")) {
    const std::string_view type = cell.attribute("t").value();
    std::string value;
    if (type == "s") {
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
  return contents;
}

}  // namespace

std::vector<ReportSheet> ReadSavedWorkbook(const std::string& path) {
  ZipArchive archive(path);
  const std::vector<std::string> shared_strings = SharedStrings(archive);
  std::vector<ReportSheet> sheets;
  for (const SheetPart& part : SheetParts(archive)) {
    ReportSheet sheet{part.name, {}};
    const pugi::xml_document cells = Parse(archive, part.part);
    for (const pugi::xml_node& row : cells.child("worksheet").child("sheetData").children("row")) {
      ReportRow contents = RowContents(row, shared_strings);
      if (!contents.label.empty() || !contents.text.empty()) sheet.rows.push_back(contents);
    }
    sheets.push_back(std::move(sheet));
  }
  return sheets;
}

SavedReportEnd ReadSavedReportEnd(const std::string& path) {
  // Enough for the last rows of a report of short rows.
  constexpr size_t kTailBytes = 4096;
  constexpr std::string_view kRowStart = "<row ";
  ZipArchive archive(path);
  const std::vector<SheetPart> parts = SheetParts(archive);
  SavedReportEnd end;
  for (const SheetPart& part : parts) end.sheet_names.push_back(part.name);
  if (parts.empty()) return end;

  // Rows are counted where they start; the tail keeps enough of the text
  // before each chunk that a row start cut between two chunks is found.
  std::string tail;
  archive.ReadInChunks(parts.front().part, [&](std::string_view chunk) {
    const size_t carried = std::min(tail.size(), kRowStart.size() - 1);
    std::string window = tail.substr(tail.size() - carried);
    window += chunk;
    for (size_t at = window.find(kRowStart); at != std::string::npos;
         at = window.find(kRowStart, at + 1)) {
      ++end.first_sheet_rows;
    }
    tail += chunk;
    if (tail.size() > kTailBytes) tail.erase(0, tail.size() - kTailBytes);
  });

  const size_t first_row = tail.find(kRowStart);
  const size_t data_end = tail.find("</sheetData>");
  if (first_row == std::string::npos || data_end == std::string::npos) return end;
  const std::string last_rows =
      "<sheetData>" + tail.substr(first_row, data_end - first_row) + "</sheetData>";
  pugi::xml_document document;
  if (!document.load_buffer(last_rows.data(), last_rows.size())) {
    throw std::runtime_error("not XML: the end of " + parts.front().part);
  }
  const std::vector<std::string> shared_strings = SharedStrings(archive);
  for (const pugi::xml_node& row : document.child("sheetData").children("row")) {
    end.last_rows.push_back({row.attribute("r").as_int(), RowContents(row, shared_strings)});
  }
  return end;
}

}  // namespace test_support
