// A workbook: its sheets, its document properties, and its saving as .xlsx.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/sheet/sheet_error.h"
#include "platform/sheet/sheets.h"
#include "platform/sheet/worksheet.h"

namespace sheet {

class Application;

class Workbook {
 public:
  Workbook(Application& application, int sheet_count);
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  Sheets& GetSheets() { return sheets_; }
  Worksheet& ActiveSheet();
  const Worksheet& ActiveSheet() const;
  // "Title", "Author", "Company" or "Comments" (letter case ignored); any
  // other name is refused.
  void SetBuiltinDocumentProperty(std::string_view name, std::string_view value);
  std::string BuiltinDocumentProperty(std::string_view name) const;
  // Writes the workbook as .xlsx (whatever the extension) to a temporary file
  // beside `path` and renames it, so a failed save never leaves a
  // half-written file. A symbolic link to a regular file is followed and the
  // file it points to replaced. Refused: an empty path; a target that exists
  // and is not a regular file; one of the application's protected files or a
  // path inside its protected folder; a link that another user made in a
  // folder that others may write; an
  // existing file that may not be written; an existing file while
  // DisplayAlerts is on and the window's ConfirmReplace did not agree.
  // Access modes 1 to 3 are accepted and mean the same for a workbook in
  // memory.
  void SaveAs(const std::string& path, int access_mode, bool add_to_recent_files);
  // Writes the workbook as .xlsx to the open stream `stream` (standard
  // output, a pipe) once it is complete: first to a file in a private folder
  // of the temporary folder ($TMPDIR, else /tmp), which is gone before the
  // copy starts, so that a reader that goes away leaves nothing behind. A
  // failure throws SheetError naming `stream_label` and the cause.
  void SaveToStream(int stream, const std::string& stream_label);
  void Close();
  bool IsClosed() const { return closed_; }
  // The absolute path of the last successful save; empty before.
  const std::string& FullName() const { return full_name_; }

  // Sheets in workbook order, for saving and for inspection.
  const std::vector<std::unique_ptr<Worksheet>>& AllSheets() const { return worksheets_; }
  // The sheet of that name, letter case ignored; null when there is none.
  // Costs the same however many sheets the workbook has.
  Worksheet* FindSheet(std::string_view name) const;

 private:
  friend class Sheets;
  friend class Worksheet;
  friend class Application;
  void RequireOpen() const;
  void MakeActive();
  void NotifyChanged();
  // How an existing file at the path is replaced.
  enum class Replacing {
    kAgreed,          // without a question
    kAskWhileAlerts,  // after ConfirmReplace, while DisplayAlerts is on
    kAsk,             // after ConfirmReplace
  };
  // Refuses a name that cannot be saved under before any question.
  void Save(const std::string& path, Replacing replacing);
  // Keeps the index of sheet names (and the lowest free SheetN number) as a
  // sheet takes the folded name `taken` and gives up `released`.
  void RenameInIndex(Worksheet& sheet, const std::string& released, const std::string& taken);
  std::string NextDefaultSheetName();

  Application* application_;
  Sheets sheets_{*this};
  std::vector<std::unique_ptr<Worksheet>> worksheets_;
  // Folded sheet names, so that look-ups and the uniqueness test do not grow
  // with the number of sheets (an outline may have thousands of dimensions).
  std::unordered_map<std::string, Worksheet*> sheets_by_folded_name_;
  // Every number below it names a sheet already ("Sheet1" ... ).
  int lowest_free_sheet_number_ = 1;
  Worksheet* active_sheet_ = nullptr;
  std::vector<std::pair<std::string, std::string>> properties_;
  std::string full_name_;
  bool closed_ = false;
};

}  // namespace sheet
