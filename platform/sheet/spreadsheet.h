// The spreadsheet application: an in-process object model (application,
// workbooks, sheets, cells) whose workbooks live in memory and are saved as
// .xlsx files. Every operation that cannot be carried out throws SheetError,
// as an automation call of a real application would fail. Texts are UTF-8.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/desktop/file_identity.h"

namespace sheet {

inline constexpr int kWindowMinimized = -4140;
inline constexpr int kWindowNormal = -4143;
inline constexpr int kWindowMaximized = -4137;
inline constexpr int kAlignTop = -4160;
inline constexpr int kAlignCenter = -4108;
inline constexpr int kAlignBottom = -4107;  // the default

// Limits of the file format.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
inline constexpr int kMaxCellCharacters = 32767;
inline constexpr int kMaxSheetNameCharacters = 31;
inline constexpr double kMaxColumnWidth = 255;
inline constexpr double kMaxRowHeight = 409;

// AutoFit's measures: a line of text is this many points high, and a column
// gets this many characters more than its longest line.
inline constexpr double kPointsPerLine = 15;
inline constexpr double kAutoFitMargin = 1;

class SheetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Application;
class Workbook;
class Worksheet;

// One cell of a worksheet, as a position; cheap to copy. Refused (SheetError)
// outside the sheet: row 1..kMaxRows, column 1..kMaxColumns.
class Cell {
 public:
  Cell(Worksheet& sheet, int row, int column);
  int Row() const { return row_; }
  int Column() const { return column_; }
  Worksheet& Sheet() const { return *sheet_; }
  // Always stored as text, never as a formula or number. A leading apostrophe
  // is the cell's text prefix: the text is stored without it. Text longer
  // than kMaxCellCharacters code points is refused. Bytes that are not UTF-8,
  // NUL and the noncharacters U+FFFE/U+FFFF, which no workbook file can hold,
  // are stored as U+FFFD. An empty text empties the cell.
  void SetValue(std::string_view value);
  // The stored text ("" for an empty cell).
  std::string Text() const;
  // The cell `rows` below and `columns` to the right; refused outside the sheet.
  Cell Offset(int rows, int columns) const;
  // Makes this cell its sheet's active cell and its sheet the active sheet.
  void Activate();

 private:
  Worksheet* sheet_;
  int row_;
  int column_;
};

class Worksheet {
 public:
  Worksheet(Workbook& workbook, std::string name);
  Worksheet(const Worksheet&) = delete;
  Worksheet& operator=(const Worksheet&) = delete;

  const std::string& Name() const;
  // Refused (SheetError) for a name that breaks the sheet name rules
  // (sheet_names.h) or that another sheet of the workbook has, letter case
  // ignored.
  void SetName(std::string_view name);
  // Becomes the active sheet (and its workbook the active workbook); its own
  // active cell comes back with it.
  void Activate();
  Cell Cells(int row, int column);
  Cell ActiveCell();

  // kAlignTop, kAlignCenter or kAlignBottom, for every cell of the sheet,
  // including those written later.
  void SetVerticalAlignmentOfAllCells(int alignment);
  // Width in characters, 0 to kMaxColumnWidth.
  void SetColumnWidth(int column, double width);
  // Widths from the longest line of each column, heights from the number of
  // lines each row's texts take once wrapped (WrapsText), within the format's
  // limits. A column without text keeps the width it had; a row without text
  // has the default height.
  void AutoFitColumns();
  void AutoFitRows();
  // Whether the cell's text wraps: it holds a line feed, or a line wider than
  // its column's width lets show (a column whose width is not set wraps
  // nothing by width). After AutoFitColumns only a line wider than the
  // widest column does.
  bool WrapsText(int row, int column) const;

  // What the sheet holds, for saving and for inspection.
  int LastUsedRow() const;                                 // 0 when empty
  int LastUsedColumn() const;                              // 0 when empty
  int LastUsedColumnOfRow(int row) const;                  // 0 when empty
  const std::string* CellText(int row, int column) const;  // null when empty
  std::optional<double> ColumnWidth(int column) const;     // unset: default width
  // No column after it has a width set; 0 when none has.
  int LastColumnWithWidth() const { return static_cast<int>(column_widths_.size()); }
  std::optional<double> RowHeight(int row) const;  // unset: default height
  int VerticalAlignment() const { return vertical_alignment_; }

 private:
  friend class Cell;
  friend class Sheets;
  friend class Workbook;
  void RequireOpen() const;
  void SetCellText(int row, int column, std::string text);
  void SetActiveCell(int row, int column);

  Workbook* workbook_;
  std::string name_;
  std::string folded_name_;  // for look-ups without regard to letter case
  // rows_[row - 1][column - 1]; no row or column beyond the last used one, so
  // that a report of two columns costs two strings a row.
  std::vector<std::vector<std::string>> rows_;
  std::vector<std::optional<double>> column_widths_;
  std::vector<std::optional<double>> row_heights_;
  int vertical_alignment_ = kAlignBottom;
  int active_row_ = 1;
  int active_column_ = 1;
};

class Sheets {
 public:
  explicit Sheets(Workbook& workbook) : workbook_(&workbook) {}
  int Count() const;
  // Position from 1; refused outside 1..Count().
  Worksheet& Item(int position);
  // Letter case ignored (full Unicode case folding); refused when absent.
  Worksheet& Item(std::string_view name);
  // A new sheet placed right after `after`, named SheetN with the first free
  // N; it becomes the active sheet, with its first cell active.
  Worksheet& Add(Worksheet& after);

 private:
  Workbook* workbook_;
};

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
  void Save(const std::string& path, bool replace_agreed);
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

// The application's window: the report window when a display is available,
// nothing in a batch run. This base class is the headless window: it never
// blocks and never asks.
class ApplicationWindow {
 public:
  virtual ~ApplicationWindow() = default;
  // The application that the window belongs to, told once, before any other
  // call; the window's own commands (a menu's Save As) go through it.
  virtual void Attach(Application& /*application*/) {}
  virtual void SetState(int /*window_state*/) {}
  virtual void SetVisible(bool /*visible*/) {}
  virtual void BringToFront() {}
  // The Save As dialog: the path the user chose, or none when cancelled. The
  // dialog itself asks before an existing file is chosen, so the chosen path
  // may replace an existing file without a second question.
  virtual std::optional<std::string> AskSaveAsPath(const std::string& /*proposed_name*/) {
    return std::nullopt;
  }
  // A save chosen in the Save As dialog failed; the dialog is shown again.
  virtual void ShowSaveError(const std::string& /*message*/) {}
  // Whether an existing file may be replaced (asked only while alerts are on).
  virtual bool ConfirmReplace(const std::string& /*path*/) { return false; }
  // The workbook's contents changed (new rows, sheets, names); called after
  // every change while screen updating is on, on whichever thread made it, so
  // a window coalesces redraws and reads the workbook only on its own thread.
  virtual void WorkbookChanged(const Workbook& /*workbook*/) {}
  // Returns once the user has closed the window: the application lives in
  // this process, so the process stays while its window is open.
  virtual void WaitUntilClosed() {}
};

class Application {
 public:
  // Without a window (nullptr), the headless one.
  explicit Application(std::unique_ptr<ApplicationWindow> window = nullptr);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();

  int WindowState() const;
  void SetWindowState(int state);  // kWindowMinimized, kWindowNormal or kWindowMaximized
  void SetVisible(bool visible);
  // 0 to 2: how the interrupt key is handled. Nothing in-process can be
  // interrupted, so the mode is only kept.
  void SetEnableCancelKey(int mode);
  void SetScreenUpdating(bool updating);
  bool DisplayAlerts() const;
  void SetDisplayAlerts(bool display);
  int SheetsInNewWorkbook() const;
  void SetSheetsInNewWorkbook(int count);  // 1 to 255

  // Workbooks.Add: a new workbook that becomes the active one.
  Workbook& AddWorkbook();
  // The active workbook's active sheet's active cell; refused without one.
  Cell ActiveCell();
  void ActivateActiveWindow();
  // Dialogs(145).Show: the Save As dialog with the name proposed; saves the
  // active workbook when the user picks a path, and shows the dialog again
  // after a failed save. A proposed name ending in ".xls" is offered as
  // ".xlsx". The headless window never asks, so nothing is saved.
  void ShowSaveAsDialog(const std::string& proposed_name);
  // Files that SaveAs must never replace (the run's input outlines, the files
  // of the servers' catalogs); replaces the list given before.
  void ProtectFiles(std::vector<std::string> paths);
  // A folder in which SaveAs never writes (the run's own temporary files);
  // replaces the one given before. It need not exist yet.
  void ProtectFolder(std::string folder);
  // After Quit every operation throws SheetError.
  void Quit();
  bool HasQuit() const { return quit_; }

  // For inspection.
  bool Visible() const { return visible_; }
  int EnableCancelKey() const { return enable_cancel_key_; }
  bool ScreenUpdating() const { return screen_updating_; }
  // Paths saved with "add to the recently used files", most recent first.
  const std::vector<std::string>& RecentFiles() const { return recent_files_; }

  ApplicationWindow& Window() { return *window_; }
  const std::vector<std::unique_ptr<Workbook>>& AllWorkbooks() const { return workbooks_; }

 private:
  friend class Workbook;
  void RequireRunning() const;
  void WorkbookClosed(const Workbook& workbook);
  void AddRecentFile(const std::string& path);

  std::unique_ptr<ApplicationWindow> window_;
  std::vector<std::unique_ptr<Workbook>> workbooks_;
  Workbook* active_workbook_ = nullptr;
  desktop::ProtectedPaths protected_paths_;
  std::vector<std::string> recent_files_;
  int window_state_ = kWindowNormal;
  int enable_cancel_key_ = 1;
  int sheets_in_new_workbook_ = 3;
  bool visible_ = false;
  bool screen_updating_ = true;
  bool display_alerts_ = true;
  bool quit_ = false;
};

}  // namespace sheet
