/*
 * Keeps the sheets of one workbook, finds them by name and saves them. The vector worksheets_ owns
 * the sheets, sheets_by_folded_name_ points to them by case-folded name, and
 * lowest_free_sheet_number_ says where the search for a default name starts. RenameInIndex updates
 * both the index and the number, for the constructor's sheets as well as for Worksheet::SetName. A
 * save runs from SaveAs to Save, which settles the target, its protection and the question to the
 * user before WriteXlsxFile fills a staged file.
 */
#include <algorithm>
#include <array>
#include <filesystem>
#include <new>
#include <string>

#include "platform/desktop/file_identity.h"
#include "platform/sheet/application.h"
#include "platform/sheet/save_file.h"
#include "platform/sheet/sheet_names.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsx_writer.h"
#include "platform/unicode/ascii.h"
#include "platform/unicode/case_fold.h"
#include "platform/unicode/characters.h"

namespace sheet {
namespace {

constexpr std::array<std::string_view, 4> kBuiltinProperties = {"Title", "Author", "Company",
                                                                "Comments"};

// The property's own spelling, for a name given in any letter case.
std::string_view BuiltinPropertyName(std::string_view name) {
  // The view returned points into kBuiltinProperties, not into the argument. "AUTHOR" comes back
  // as "Author", so the callers can compare stored keys exactly.
  for (const std::string_view known : kBuiltinProperties) {
    if (unicode::EqualAsciiNoCase(known, name)) return known;
  }
  throw SheetError("There is no built-in document property named \"" + std::string(name) + "\".");
}

}  // namespace

Workbook::Workbook(Application& application, int sheet_count) : application_(&application) {
  if (sheet_count < 1) throw SheetError("A workbook needs at least one sheet.");
  for (int number = 1; number <= sheet_count; ++number) {
    worksheets_.push_back(std::make_unique<Worksheet>(*this, NextDefaultSheetName()));
    // The new sheet has no entry under "", so nothing is released and only its own name is
    // entered.
    RenameInIndex(*worksheets_.back(), "", worksheets_.back()->folded_name_);
  }
  // The sheets are held by pointer, so this address stays good when worksheets_ grows and moves
  // its elements.
  active_sheet_ = worksheets_.front().get();
}

namespace {

// The number N of a folded name "sheetN" (N without leading zeros), or 0.
int DefaultSheetNumber(std::string_view folded) {
  constexpr std::string_view kPrefix = "sheet";
  // At most nine digits are read, so the number cannot overflow an int. "sheet12" gives 12, while
  // "sheet", "sheet07" and "sheet1a" give 0.
  if (folded.size() <= kPrefix.size() || folded.size() > kPrefix.size() + 9 ||
      folded.substr(0, kPrefix.size()) != kPrefix || folded[kPrefix.size()] == '0') {
    return 0;
  }
  int number = 0;
  for (char c : folded.substr(kPrefix.size())) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

Worksheet* Workbook::FindSheet(std::string_view name) const {
  RequireOpen();
  // Folding would turn bytes that are not UTF-8 into U+FFFD, which a valid
  // name may hold; a name longer than any sheet name matches none.
  if (name.size() > 4 * kMaxSheetNameCharacters || !unicode::IsWellFormed(name)) return nullptr;
  const auto found = sheets_by_folded_name_.find(unicode::FoldCase(name));
  return found == sheets_by_folded_name_.end() ? nullptr : found->second;
}

void Workbook::RenameInIndex(Worksheet& sheet, const std::string& released,
                             const std::string& taken) {
  const auto old_entry = sheets_by_folded_name_.find(released);
  // An entry that belongs to another sheet is left alone.
  if (old_entry != sheets_by_folded_name_.end() && old_entry->second == &sheet) {
    sheets_by_folded_name_.erase(old_entry);
    const int number = DefaultSheetNumber(released);
    // With Sheet1 to Sheet3 the lowest free number is 4. Renaming Sheet2 lowers it to 2, the next
    // new sheet takes that name, and the search after it passes 3, still in use, to reach 4.
    if (number > 0 && number < lowest_free_sheet_number_) lowest_free_sheet_number_ = number;
  }
  sheets_by_folded_name_[taken] = &sheet;
}

std::string Workbook::NextDefaultSheetName() {
  // The search only moves forward from the lowest free number, so adding
  // many sheets costs time in proportion to their number.
  for (int number = lowest_free_sheet_number_;; ++number) {
    std::string name = DefaultSheetName(number);
    if (!sheets_by_folded_name_.contains(unicode::FoldCase(name))) {
      // The number counts as used from here on, so the caller must enter the name in the index.
      lowest_free_sheet_number_ = number + 1;
      return name;
    }
  }
}

void Workbook::RequireOpen() const {
  application_->RequireRunning();
  if (closed_) throw SheetError("The workbook has been closed.");
}

void Workbook::MakeActive() {
  application_->active_workbook_ = this;
}

void Workbook::NotifyChanged() {
  if (application_->screen_updating_) application_->window_->WorkbookChanged(*this);
}

Worksheet& Workbook::ActiveSheet() {
  RequireOpen();
  return *active_sheet_;
}

const Worksheet& Workbook::ActiveSheet() const {
  RequireOpen();
  return *active_sheet_;
}

void Workbook::SetBuiltinDocumentProperty(std::string_view name, std::string_view value) {
  RequireOpen();
  const std::string_view property = BuiltinPropertyName(name);
  const auto existing = std::find_if(properties_.begin(), properties_.end(),
                                     [&](const auto& entry) { return entry.first == property; });
  if (existing != properties_.end()) {
    existing->second = value;
  } else {
    properties_.emplace_back(property, value);
  }
}

std::string Workbook::BuiltinDocumentProperty(std::string_view name) const {
  RequireOpen();
  const std::string_view property = BuiltinPropertyName(name);
  for (const auto& [known, value] : properties_) {
    if (known == property) return value;
  }
  return {};
}

void Workbook::SaveAs(const std::string& path, int access_mode, bool add_to_recent_files) {
  RequireOpen();
  if (access_mode < 1 || access_mode > 3) {
    throw SheetError("Unknown access mode " + std::to_string(access_mode) + " for saving.");
  }
  Save(path, Replacing::kAskWhileAlerts);
  // Save has just set full_name_, so the list gets the resolved path rather than the one given.
  if (add_to_recent_files) application_->AddRecentFile(full_name_);
}

void Workbook::Save(const std::string& path, Replacing replacing) {
  RequireOpen();
  const SaveTarget target = InspectSaveTarget(path);
  // Tested before the question, so that nobody is asked about a path that is then refused.
  if (const std::optional<std::string> problem =
          desktop::ProtectedPathProblem(target.file, application_->protected_paths_)) {
    throw SaveFailure(path, *problem);
  }
  const bool ask = replacing == Replacing::kAsk ||
                   (replacing == Replacing::kAskWhileAlerts && application_->display_alerts_);
  if (target.exists && ask && !application_->window_->ConfirmReplace(path)) {
    throw ReplaceDeclined(SaveFailure(path, "a file of that name exists and was not replaced"));
  }
  try {
    application_->window_->WhileSaving([&] {
      ReplaceThroughPrivateFolder(target, [&](const desktop::AtomicFileWriter& staged) {
        try {
          // The writer's errors give a cause without the path, which is added here. A SheetError
          // from the replacing itself passes through unchanged.
          WriteXlsxFile(*this, staged.StagedPath(), staged.StagingFolder(), CellStorageFor(*this));
        } catch (const SheetError& error) {
          throw SaveFailure(path, error.what());
        }
      });
    });
  } catch (const std::bad_alloc&) {
    throw SaveFailure(path, "there is not enough memory for it");
  }
  std::error_code error;
  // The file is in place by now, so a path that cannot be made absolute does not fail the save:
  // the path as given is kept. Normalising works on the text alone, so "a/../b.xlsx" loses its
  // detour but a symbolic link keeps its own name.
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  full_name_ = error ? path : absolute.lexically_normal().string();
}

void Workbook::Close() {
  RequireOpen();
  // Set before the application and the window are told, so that whatever they call back finds the
  // workbook closed. NotifyChanged does not require an open workbook and still works; a second
  // Close throws.
  closed_ = true;
  application_->WorkbookClosed(*this);
  NotifyChanged();
}

}  // namespace sheet
