// The spreadsheet application: an in-process object model (application,
// workbooks, sheets, cells) whose workbooks live in memory and are saved as
// .xlsx files. Every operation that cannot be carried out throws SheetError,
// as an automation call of a real application would fail.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sheet {

inline constexpr int kWindowMinimized = -4140;
inline constexpr int kWindowNormal = -4143;
inline constexpr int kWindowMaximized = -4137;
inline constexpr int kAlignTop = -4160;

// Limits of the file format.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
inline constexpr int kMaxCellCharacters = 32767;
inline constexpr int kMaxSheetNameCharacters = 31;
inline constexpr double kMaxColumnWidth = 255;
inline constexpr double kMaxRowHeight = 409;

class SheetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Application;
class Workbook;
class Worksheet;

// One cell of a worksheet, as a position; cheap to copy.
class Cell {
 public:
  Cell(Worksheet& sheet, int row, int column);
  int Row() const { return row_; }
  int Column() const { return column_; }
  // A leading apostrophe is the cell's text prefix: the text is stored
  // without it. Text longer than kMaxCellCharacters is refused.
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

  const std::string& Name() const { return name_; }
  // Refused (SheetError) for a name that breaks the sheet name rules or that
  // another sheet of the workbook has, letter case ignored.
  void SetName(std::string_view name);
  // Becomes the active sheet; its own active cell comes back with it.
  void Activate();
  Cell Cells(int row, int column);
  Cell ActiveCell();

  void SetVerticalAlignmentOfAllCells(int alignment);
  void SetColumnWidth(int column, double width);
  // Widths from the longest line of each column, heights from the number of
  // lines of each row, within the format's limits.
  void AutoFitColumns();
  void AutoFitRows();

  // What the sheet holds, for saving and for inspection.
  int LastUsedRow() const;                                 // 0 when empty
  int LastUsedColumn() const;                              // 0 when empty
  const std::string* CellText(int row, int column) const;  // null when empty
  std::optional<double> ColumnWidth(int column) const;     // unset: default width
  std::optional<double> RowHeight(int row) const;          // unset: default height
  int VerticalAlignment() const { return vertical_alignment_; }

 private:
  friend class Cell;
  void SetCellText(int row, int column, std::string text);
  void SetActiveCell(int row, int column);

  Workbook* workbook_;
  std::string name_;
  std::vector<std::vector<std::string>> rows_;  // rows_[row - 1][column - 1]
  std::vector<std::optional<double>> column_widths_;
  std::vector<std::optional<double>> row_heights_;
  int vertical_alignment_ = 0;
  int active_row_ = 1;
  int active_column_ = 1;
};

class Sheets {
 public:
  explicit Sheets(Workbook& workbook) : workbook_(&workbook) {}
  int Count() const;
  // Position from 1; refused outside 1..Count().
  Worksheet& Item(int position);
  // Letter case ignored; refused when absent.
  Worksheet& Item(std::string_view name);
  // A new sheet placed right after `after`, named SheetN with the first free N.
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
  // "Title", "Author", "Company" or "Comments"; any other name is refused.
  void SetBuiltinDocumentProperty(std::string_view name, std::string_view value);
  std::string BuiltinDocumentProperty(std::string_view name) const;
  // Writes the workbook as .xlsx to a temporary file beside `path` and renames
  // it, so a failed save never leaves a half-written file. Refused: a target
  // that exists and is not a regular file, one of the application's protected
  // files, an existing file while DisplayAlerts is on and nobody agreed.
  void SaveAs(const std::string& path, int access_mode, bool add_to_recent_files);
  void Close();
  bool IsClosed() const { return closed_; }

  // Sheets in workbook order, for saving and for inspection.
  const std::vector<std::unique_ptr<Worksheet>>& AllSheets() const { return worksheets_; }

 private:
  friend class Sheets;
  friend class Worksheet;
  Application* application_;
  Sheets sheets_{*this};
  std::vector<std::unique_ptr<Worksheet>> worksheets_;
  Worksheet* active_sheet_ = nullptr;
  std::vector<std::pair<std::string, std::string>> properties_;
  bool closed_ = false;
};

// The application's window: the report window when a display is available,
// nothing in a batch run. The headless window never blocks and never asks.
class ApplicationWindow {
 public:
  virtual ~ApplicationWindow() = default;
  virtual void SetState(int /*window_state*/) {}
  virtual void SetVisible(bool /*visible*/) {}
  virtual void BringToFront() {}
  // The Save As dialog: the path the user chose, or none when cancelled.
  virtual std::optional<std::string> AskSaveAsPath(const std::string& /*proposed_name*/) {
    return std::nullopt;
  }
  // Whether an existing file may be replaced (asked only while alerts are on).
  virtual bool ConfirmReplace(const std::string& /*path*/) { return false; }
  // The workbook's contents changed (new rows, sheets, names).
  virtual void WorkbookChanged(const Workbook& /*workbook*/) {}
};

class Application {
 public:
  explicit Application(std::unique_ptr<ApplicationWindow> window = nullptr);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();

  int WindowState() const;
  void SetWindowState(int state);
  void SetVisible(bool visible);
  void SetEnableCancelKey(int mode);
  void SetScreenUpdating(bool updating);
  bool DisplayAlerts() const;
  void SetDisplayAlerts(bool display);
  int SheetsInNewWorkbook() const;
  void SetSheetsInNewWorkbook(int count);  // 1 to 255

  // Workbooks.Add: a new workbook that becomes the active one.
  Workbook& AddWorkbook();
  // The active workbook's active sheet's active cell.
  Cell ActiveCell();
  void ActivateActiveWindow();
  // Dialogs(145).Show: the Save As dialog with the name proposed; saves the
  // active workbook when the user picks a path. A proposed name ending in
  // ".xls" is offered as ".xlsx".
  void ShowSaveAsDialog(const std::string& proposed_name);
  // Files that SaveAs must never replace (the run's input outlines).
  void ProtectFiles(std::vector<std::string> paths);
  void Quit();
  bool HasQuit() const { return quit_; }

  ApplicationWindow& Window() { return *window_; }
  const std::vector<std::unique_ptr<Workbook>>& AllWorkbooks() const { return workbooks_; }

 private:
  friend class Workbook;
  void RequireRunning() const;

  std::unique_ptr<ApplicationWindow> window_;
  std::vector<std::unique_ptr<Workbook>> workbooks_;
  Workbook* active_workbook_ = nullptr;
  std::vector<std::string> protected_files_;
  int window_state_ = kWindowNormal;
  int enable_cancel_key_ = 1;
  int sheets_in_new_workbook_ = 3;
  bool visible_ = false;
  bool screen_updating_ = true;
  bool display_alerts_ = true;
  bool quit_ = false;
};

}  // namespace sheet
