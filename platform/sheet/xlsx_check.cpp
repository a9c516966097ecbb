/*
 * Reads a finished .xlsx file back and compares what it holds with what the writer counted.
 * CheckXlsxFile walks the zip directory and has ReadEntry inflate every entry, which tests its
 * size and CRC. XML parts stream through a PartReader on the way, which checks that they are
 * well-formed and keeps counts instead of content, so memory use does not grow with the cells. The
 * counts of sheets, rows, cells and shared strings are compared once the whole archive has been
 * read, since a sheet may come before or after the table its cells point into.
 */
#include "platform/sheet/xlsx_check.h"

#include <expat.h>
#include <minizip/unzip.h>

#include <charconv>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/sheet/sheet_error.h"

namespace sheet {
namespace {

constexpr std::string_view kSheetPartPrefix = "xl/worksheets/sheet";
constexpr std::string_view kSharedStringsPart = "xl/sharedStrings.xml";
constexpr std::string_view kWorkbookPart = "xl/workbook.xml";
// Parts are inflated and parsed in pieces of this size, 65,536 bytes, which also keeps the cast to
// int in Feed within range.
constexpr std::size_t kReadSize = 1 << 16;

[[noreturn]] void Fault(const std::string& what) {
  throw SheetError("the file written does not read back whole: " + what);
}

// What one XML part holds, counted as it streams past.
struct PartCounts {
  // A row element without cells, such as one that merely carries a height, is left out, as the
  // writer leaves it out of WrittenSheet::rows.
  std::size_t rows = 0;  // rows with a cell
  std::size_t cells = 0;
  std::size_t strings = 0;  // entries of the shared strings
  // Unset when the table gives no uniqueCount or one that is not a number.
  std::optional<std::size_t> declared_strings;
  // Unset when no cell refers to the shared strings.
  std::optional<std::size_t> highest_string_index;
  std::size_t listed_sheets = 0;
};

// The whole text must be a number: "12" gives 12, but "", "-1", "12a" and a value too large for
// size_t give none.
std::optional<std::size_t> Number(std::string_view text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

const char* Attribute(const XML_Char** attributes, std::string_view name) {
  // Expat passes names and values in turn, ended by a null name.
  for (; attributes[0] != nullptr; attributes += 2) {
    if (name == attributes[0]) return attributes[1];
  }
  return nullptr;
}

// Counts the elements of one XML part as its bytes are fed in. The parser holds the address of
// this object as its user data, so a reader must stay where it was built; ReadEntry therefore
// constructs it in place.
class PartReader {
 public:
  explicit PartReader(std::string name)
      : name_(std::move(name)), parser_(XML_ParserCreate("UTF-8")) {
    if (!parser_) throw std::bad_alloc();
    XML_SetUserData(parser_.get(), this);
    // No handler for text is set here: OnStart switches it on for the one element whose text
    // matters, and OnEnd switches it off.
    XML_SetElementHandler(parser_.get(), Start, End);
  }

  void Feed(const char* data, std::size_t size, bool last) {
    if (XML_Parse(parser_.get(), data, static_cast<int>(size), last ? 1 : 0) == XML_STATUS_OK) {
      return;
    }
    // Comes first because a parser stopped by Guarded reports no more than that it was aborted,
    // which would hide the real cause.
    if (thrown_) std::rethrow_exception(thrown_);
    Fault("its part " + name_ + " is no well-formed XML (" +
          XML_ErrorString(XML_GetErrorCode(parser_.get())) + " at line " +
          std::to_string(XML_GetCurrentLineNumber(parser_.get())) + ")");
  }

  const PartCounts& Counts() const { return counts_; }

 private:
  struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
  };

  // What a handler throws stops the parser and is thrown again once it has
  // returned: nothing is thrown through the parser, which is C.
  template <class Handle>
  static void Guarded(void* data, Handle&& handle) {
    auto& reader = *static_cast<PartReader*>(data);
    try {
      handle(reader);
    } catch (...) {
      reader.thrown_ = std::current_exception();
      // Makes XML_Parse return an error, upon which Feed throws the stored exception again.
      XML_StopParser(reader.parser_.get(), XML_FALSE);
    }
  }

  static void Start(void* data, const XML_Char* element, const XML_Char** attributes) {
    Guarded(data, [&](PartReader& reader) { reader.OnStart(element, attributes); });
  }
  static void End(void* data, const XML_Char* element) {
    Guarded(data, [&](PartReader& reader) { reader.OnEnd(element); });
  }
  static void Text(void* data, const XML_Char* text, int length) {
    Guarded(data, [&](PartReader& reader) {
      // Expat may deliver one text in several calls, for instance where a piece of input ends:
      // "12" and "3" must add up to "123".
      reader.index_text_.append(text, static_cast<std::size_t>(length));
    });
  }

  // The parser does not resolve namespaces, so names are compared as they stand in the file,
  // prefix included. Elements are counted in whatever part they occur; CheckXlsxFile picks the
  // counts that matter for each part.
  void OnStart(std::string_view name, const XML_Char** attributes) {
    if (name == "c") {
      ++counts_.cells;
      row_has_cell_ = true;
      const char* type = Attribute(attributes, "t");
      // For t="s" the cell's value is an index into the shared strings. A cell that carries its
      // text inline is counted but names no index.
      cell_is_shared_ = type != nullptr && std::string_view(type) == "s";
    } else if (name == "v" && cell_is_shared_) {
      index_text_.clear();
      XML_SetCharacterDataHandler(parser_.get(), Text);
    } else if (name == "row") {
      row_has_cell_ = false;
    } else if (name == "si") {
      ++counts_.strings;
    } else if (name == "sst") {
      if (const char* count = Attribute(attributes, "uniqueCount")) {
        counts_.declared_strings = Number(count);
      }
    } else if (name == "sheet") {
      ++counts_.listed_sheets;
    }
  }

  void OnEnd(std::string_view name) {
    if (name == "row") {
      if (row_has_cell_) ++counts_.rows;
    } else if (name == "v" && cell_is_shared_) {
      XML_SetCharacterDataHandler(parser_.get(), nullptr);
      const std::optional<std::size_t> index = Number(index_text_);
      if (!index) Fault("a cell of " + name_ + " names no shared string");
      // The highest index is enough: if it lies within the table, so do all the others.
      if (!counts_.highest_string_index || *index > *counts_.highest_string_index) {
        counts_.highest_string_index = index;
      }
    } else if (name == "c") {
      cell_is_shared_ = false;
    }
  }

  std::string name_;
  std::unique_ptr<XML_ParserStruct, ParserFree> parser_;
  std::exception_ptr thrown_;
  PartCounts counts_;
  bool row_has_cell_ = false;
  bool cell_is_shared_ = false;
  std::string index_text_;
};

bool IsXmlPart(std::string_view name) {
  return name.ends_with(".xml") || name.ends_with(".rels");
}

// The N of xl/worksheets/sheetN.xml, or none.
std::optional<std::size_t> SheetNumber(std::string_view name) {
  if (!name.starts_with(kSheetPartPrefix) || !name.ends_with(".xml")) return std::nullopt;
  // The prefix and the suffix cannot overlap, so both can be cut off. "xl/worksheets/sheet12.xml"
  // leaves "12", while "xl/worksheets/sheet.xml" leaves nothing and so gives none.
  name.remove_prefix(kSheetPartPrefix.size());
  name.remove_suffix(4);
  return Number(name);
}

struct ZipClose {
  void operator()(unzFile zip) const { unzClose(zip); }
};

struct Entry {
  std::string name;
  // For an XML part.
  std::optional<PartCounts> counts;
};

// Inflates the current entry whole, through an XML reader for an XML part.
// Fault when its size or CRC is not the one recorded.
Entry ReadEntry(unzFile zip, std::vector<char>& buffer) {
  unz_file_info64 info{};
  char name[1024];
  if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
    Fault("an entry of its zip directory cannot be read");
  }
  Entry entry{name, std::nullopt};
  std::optional<PartReader> reader;
  if (IsXmlPart(entry.name)) reader.emplace(entry.name);
  if (unzOpenCurrentFile(zip) != UNZ_OK) Fault("its part " + entry.name + " cannot be opened");
  std::uint64_t total = 0;
  int got = 0;
  // A positive result is a number of bytes, 0 the end of the part and a negative one an error,
  // which is examined after closing.
  while ((got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
    total += static_cast<std::uint64_t>(got);
    if (reader) reader->Feed(buffer.data(), static_cast<std::size_t>(got), false);
  }
  // Minizip compares the CRC when a fully read entry is closed, so this result matters as much as
  // those of the reads.
  const int closed = unzCloseCurrentFile(zip);
  if (got < 0 || closed != UNZ_OK || total != info.uncompressed_size) {
    Fault("its part " + entry.name + " is damaged (" +
          (closed == UNZ_CRCERROR ? std::string("its CRC differs")
                                  : std::to_string(total) + " of " +
                                        std::to_string(info.uncompressed_size) + " bytes") +
          ")");
  }
  if (reader) {
    // The empty last piece tells expat that the input is over; elements still open are noticed
    // only now. It follows the size and CRC test, so that a part cut short is reported as damaged
    // when the archive shows it.
    reader->Feed(nullptr, 0, true);
    entry.counts = reader->Counts();
  }
  return entry;
}

}  // namespace

void CheckXlsxFile(const std::string& path, const std::vector<WrittenSheet>& sheets) {
  const std::unique_ptr<void, ZipClose> zip(unzOpen64(path.c_str()));
  if (!zip) Fault("it is no zip archive");
  std::vector<char> buffer(kReadSize);
  std::map<std::size_t, PartCounts> sheet_parts;
  std::optional<PartCounts> shared_strings;
  std::size_t listed_sheets = 0;
  int status = unzGoToFirstFile(zip.get());
  for (; status == UNZ_OK; status = unzGoToNextFile(zip.get())) {
    const Entry entry = ReadEntry(zip.get(), buffer);
    // Parts that are not XML have been inflated and tested by now; there is nothing in them to
    // count.
    if (!entry.counts) continue;
    if (const std::optional<std::size_t> number = SheetNumber(entry.name)) {
      // Filed by number because the order of entries in the archive need not be that of the
      // workbook.
      sheet_parts[*number] = *entry.counts;
    } else if (entry.name == kSharedStringsPart) {
      shared_strings = entry.counts;
    } else if (entry.name == kWorkbookPart) {
      listed_sheets = entry.counts->listed_sheets;
    }
  }
  // Any other status means that the walk through the directory failed before its end.
  if (status != UNZ_END_OF_LIST_OF_FILE) Fault("its zip directory ends early");

  if (listed_sheets != sheets.size() || sheet_parts.size() != sheets.size()) {
    Fault("it lists " + std::to_string(listed_sheets) + " sheets and holds " +
          std::to_string(sheet_parts.size()) + " of the " + std::to_string(sheets.size()) +
          " written");
  }
  std::optional<std::size_t> highest_string_index;
  for (std::size_t number = 1; number <= sheets.size(); ++number) {
    const auto part = sheet_parts.find(number);
    // Equal totals do not prove the right numbers: parts 1, 2 and 4 for three sheets pass the test
    // above and fail here at 3.
    if (part == sheet_parts.end()) Fault("its sheet " + std::to_string(number) + " is missing");
    const PartCounts& found = part->second;
    const WrittenSheet& written = sheets[number - 1];
    if (found.rows != written.rows || found.cells != written.cells) {
      Fault("its sheet " + std::to_string(number) + " holds " + std::to_string(found.rows) +
            " rows and " + std::to_string(found.cells) + " cells of the " +
            std::to_string(written.rows) + " and " + std::to_string(written.cells) + " written");
    }
    if (found.highest_string_index &&
        (!highest_string_index || *found.highest_string_index > *highest_string_index)) {
      highest_string_index = found.highest_string_index;
    }
  }
  // Without a reference to a shared string the table need not exist, as when the texts were
  // written inline.
  if (!highest_string_index) return;
  // An unset declared count equals no number, so a table without uniqueCount fails as well.
  // Indexes start at 0: with three entries a highest index of 2 passes and 3 is a fault.
  if (!shared_strings || shared_strings->declared_strings != shared_strings->strings ||
      *highest_string_index >= shared_strings->strings) {
    Fault("its table of shared strings lacks texts that its cells name");
  }
}

}  // namespace sheet
