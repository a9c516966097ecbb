#include "platform/sheet/xlsx_writer.h"

#include <sys/resource.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <vector>

#include <xlsxwriter.h>

#include "platform/sheet/library_temporary_files.h"
#include "platform/sheet/xlsx_check.h"
#include "platform/unicode/characters.h"

namespace sheet {
namespace {

constexpr std::array<const char*, 4> kPropertyNames = {"Title", "Author", "Company", "Comments"};

// What each storage costs beyond the workbook's own cells, as measured with
// libxlsxwriter 1.1 (bench/report_memory.sh): row by row, the pointers of a
// row of 16,384 columns and a file buffer per sheet; in memory, a record per
// row and per cell, and each text once more in the table of shared strings.
constexpr std::size_t kRowByRowBytesPerSheet = 136 * 1024;
constexpr std::size_t kInMemoryBytesPerRow = 100;
constexpr std::size_t kInMemoryBytesPerCell = 150;

// libxlsxwriter writes its own "[ERROR]" and "[WARNING]" lines to stderr;
// the run has one line of its own to say what failed. The C library's
// stderr may be set like any variable: while a workbook is written, it is a
// stream that drops what it is given. That stream is made once and kept, so
// that a save short of memory has it too; without it, nothing is written.
// One writer at a time, as the streams are the process's.
class QuietLibrary {
 public:
  QuietLibrary() : lock_(Mutex()) {
    static FILE* dropped = nullptr;
    if (dropped == nullptr) {
      static const cookie_io_functions_t kDrop = {
          nullptr, [](void*, const char*, size_t size) { return static_cast<ssize_t>(size); },
          nullptr, nullptr};
      dropped = fopencookie(nullptr, "w", kDrop);
      if (dropped == nullptr) throw std::bad_alloc();
    }
    saved_ = stderr;
    stderr = dropped;
  }
  ~QuietLibrary() { stderr = saved_; }
  QuietLibrary(const QuietLibrary&) = delete;
  QuietLibrary& operator=(const QuietLibrary&) = delete;

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  std::lock_guard<std::mutex> lock_;
  FILE* saved_ = nullptr;
};

struct WorkbookFree {
  void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};
using WorkbookHandle = std::unique_ptr<lxw_workbook, WorkbookFree>;

// libxlsxwriter's text for `error`, with the system's cause when there is one
// (a full disk reads better than "error creating output xlsx file").
SheetError WriterFailure(lxw_error error, int system_error = 0) {
  std::string cause = lxw_strerror(error);
  if (system_error != 0) {
    if (!cause.empty() && cause.back() == '.') cause.pop_back();
    cause += std::string(" (") + std::strerror(system_error) + ")";
  }
  return SheetError(cause);
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether `text` holds, at `index`, a literal _xHHHH_: the format's escape
// for a character, which readers would decode.
bool IsEscapeAt(std::string_view text, std::size_t index) {
  if (index + 7 > text.size() || text[index] != '_' || text[index + 1] != 'x' ||
      text[index + 6] != '_') {
    return false;
  }
  for (std::size_t digit = index + 2; digit < index + 6; ++digit) {
    if (!IsHexDigit(text[digit])) return false;
  }
  return true;
}

// libxlsxwriter writes control characters as _xHHHH_ escapes, but leaves a
// literal _xHHHH_ as it is, which a reader would turn into one character;
// its underscore is escaped as _x005F_ so that the text reads back as
// written. The escape counts against the cell's length limit, so a text that
// would then exceed it is written as it is: a rare misreading rather than a
// failed save.
// Returns `text`, or `buffer` holding the escaped text.
const char* ProtectLiteralEscapes(const std::string& text, std::string& buffer) {
  if (text.find("_x") == std::string::npos) return text.c_str();
  buffer.clear();
  std::size_t escapes = 0;
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (IsEscapeAt(text, index)) {
      buffer += "_x005F";
      ++escapes;
    }
    buffer += text[index];
  }
  const std::size_t added = 6 * escapes;
  if (escapes == 0 ||
      unicode::CountCharacters(text, kMaxCellCharacters + 1) + added > kMaxCellCharacters) {
    return text.c_str();
  }
  return buffer.c_str();
}

// Document properties have no escape for characters that XML refuses; those
// (and bytes that are not UTF-8) become U+FFFD.
std::string PropertyText(std::string_view value) {
  std::string text;
  for (std::size_t index = 0; index < value.size();) {
    const std::size_t start = index;
    const UChar32 code_point = unicode::NextCodePoint(value, index);
    const bool allowed_control = code_point == '\t' || code_point == '\n' || code_point == '\r';
    if (code_point < 0 || (code_point < 0x20 && !allowed_control) || code_point == 0xFFFE ||
        code_point == 0xFFFF) {
      unicode::AppendCodePoint(text, 0xFFFD);
    } else {
      text.append(value, start, index - start);
    }
  }
  return text;
}

// The cell formats of one workbook file, made as they are first needed.
class CellFormats {
 public:
  explicit CellFormats(lxw_workbook* workbook) : workbook_(workbook) {}

  // Null for the default format.
  lxw_format* For(int vertical_alignment, bool wrap) {
    const int alignment = AlignmentIndex(vertical_alignment);
    if (alignment == kBottom && !wrap) return nullptr;
    lxw_format*& format = formats_[alignment][wrap ? 1 : 0];
    if (!format) {
      format = workbook_add_format(workbook_);
      if (!format) throw SheetError("out of memory for a cell format");
      static constexpr std::array<uint8_t, 3> kLxwAlignments = {
          LXW_ALIGN_VERTICAL_TOP, LXW_ALIGN_VERTICAL_CENTER, LXW_ALIGN_VERTICAL_BOTTOM};
      if (alignment != kBottom) format_set_align(format, kLxwAlignments[alignment]);
      if (wrap) format_set_text_wrap(format);
    }
    return format;
  }

 private:
  static constexpr int kBottom = 2;
  static int AlignmentIndex(int vertical_alignment) {
    switch (vertical_alignment) {
      case kAlignTop:
        return 0;
      case kAlignCenter:
        return 1;
      default:
        return kBottom;
    }
  }

  lxw_workbook* workbook_;
  std::array<std::array<lxw_format*, 2>, 3> formats_{};
};

WrittenSheet WriteWorksheet(const Worksheet& sheet, lxw_worksheet* target, CellFormats& formats) {
  const auto check = [](lxw_error error) {
    if (error != LXW_NO_ERROR) throw WriterFailure(error);
  };
  // Printed, a sheet's columns stay side by side: as many pages down as its
  // rows take, one across.
  worksheet_fit_to_pages(target, 1, 0);
  for (int column = 1; column <= sheet.LastColumnWithWidth(); ++column) {
    if (const auto width = sheet.ColumnWidth(column)) {
      check(worksheet_set_column(target, column - 1, column - 1, *width, nullptr));
    }
  }
  std::string escaped;
  WrittenSheet written;
  const int last_row = sheet.LastUsedRow();
  for (int row = 1; row <= last_row; ++row) {
    if (const auto height = sheet.RowHeight(row)) {
      check(worksheet_set_row(target, row - 1, *height, nullptr));
    }
    const std::size_t cells_before = written.cells;
    const int last_column = sheet.LastUsedColumnOfRow(row);
    for (int column = 1; column <= last_column; ++column) {
      const std::string* text = sheet.CellText(row, column);
      if (!text) continue;
      lxw_format* format = formats.For(sheet.VerticalAlignment(), sheet.WrapsText(row, column));
      check(worksheet_write_string(target, row - 1, static_cast<lxw_col_t>(column - 1),
                                   ProtectLiteralEscapes(*text, escaped), format));
      ++written.cells;
    }
    if (written.cells != cells_before) ++written.rows;
  }
  return written;
}

// The library's own record of what went wrong with its temporary files,
// which it does not look at.
SheetError TemporaryFileFailure(const LibraryTemporaryFiles& files) {
  return SheetError(std::string("cannot ") + files.FailedStep() + " (" +
                    std::strerror(files.ErrorNumber()) + ")");
}

}  // namespace

CellStorage CellStorageFor(const Workbook& workbook) {
  const std::size_t sheet_count = workbook.AllSheets().size();
  rlimit open_files{};
  if (::getrlimit(RLIMIT_NOFILE, &open_files) != 0 ||
      (open_files.rlim_cur != RLIM_INFINITY && sheet_count > open_files.rlim_cur / 2)) {
    return CellStorage::kInMemory;
  }
  std::size_t in_memory = 0;
  for (const auto& sheet : workbook.AllSheets()) {
    const int last_row = sheet->LastUsedRow();
    for (int row = 1; row <= last_row; ++row) {
      in_memory += kInMemoryBytesPerRow;
      const int last_column = sheet->LastUsedColumnOfRow(row);
      for (int column = 1; column <= last_column; ++column) {
        if (const std::string* text = sheet->CellText(row, column)) {
          in_memory += kInMemoryBytesPerCell + text->size();
        }
      }
    }
  }
  return sheet_count * kRowByRowBytesPerSheet < in_memory ? CellStorage::kRowByRow
                                                          : CellStorage::kInMemory;
}

void WriteXlsxFile(const Workbook& workbook, const std::string& file_path, int temporary_folder,
                   CellStorage storage) {
  const QuietLibrary quiet;
  // Declared before the library's workbook, whose files it outlives.
  const LibraryTemporaryFiles temporary_files(temporary_folder);
  lxw_workbook_options options{};
  options.constant_memory = storage == CellStorage::kRowByRow;
  WorkbookHandle file(workbook_new_opt(file_path.c_str(), &options));
  if (!file) throw SheetError("libxlsxwriter could not start the workbook");

  std::array<std::string, kPropertyNames.size()> values;
  for (std::size_t index = 0; index < kPropertyNames.size(); ++index) {
    values[index] = PropertyText(workbook.BuiltinDocumentProperty(kPropertyNames[index]));
  }
  lxw_doc_properties properties{};
  properties.title = values[0].data();
  properties.author = values[1].data();
  properties.company = values[2].data();
  properties.comments = values[3].data();
  if (const lxw_error error = workbook_set_properties(file.get(), &properties)) {
    throw WriterFailure(error);
  }

  CellFormats formats(file.get());
  const Worksheet& active = workbook.ActiveSheet();
  std::vector<WrittenSheet> written;
  for (const auto& sheet : workbook.AllSheets()) {
    errno = 0;
    lxw_worksheet* target = workbook_add_worksheet(file.get(), sheet->Name().c_str());
    if (!target) {
      if (temporary_files.ErrorNumber() != 0) throw TemporaryFileFailure(temporary_files);
      // The name was checked when it was set: what fails here is memory or a
      // temporary file.
      const int cause = errno != 0 ? errno : ENOMEM;
      throw SheetError("the sheet \"" + sheet->Name() + "\" could not be written (" +
                       std::strerror(cause) + ")");
    }
    written.push_back(WriteWorksheet(*sheet, target, formats));
    if (sheet.get() == &active) worksheet_activate(target);
  }

  errno = 0;
  const lxw_error error = workbook_close(file.release());
  if (temporary_files.ErrorNumber() != 0) throw TemporaryFileFailure(temporary_files);
  if (error != LXW_NO_ERROR) throw WriterFailure(error, errno);
  if (temporary_files.FilesMade() == 0) {
    throw SheetError("libxlsxwriter made its temporary files itself, unchecked");
  }
  CheckXlsxFile(file_path, written);
}

}  // namespace sheet
