// The form of the Select Database dialog.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "src/dialogs/database_dialog.h"
#include "src/dialogs/qt/combo_box.h"
#include "src/dialogs/qt/form_dialog.h"

namespace dialogs {

// Holds the controls and answers the dialog's questions straight from them, so no copy of a text
// or state has to be kept in step.
class DatabaseForm : public Form<DatabaseView> {
 public:
  explicit DatabaseForm(dlgDatabase& dialog);

  ComboBoxView& Servers() override { return servers_; }
  ComboBoxView& Applications() override { return applications_; }
  ComboBoxView& Databases() override { return databases_; }
  void SetApplicationLabel(const std::string& caption) override {
    application_label_->setText(ToQString(caption));
  }
  void SetDatabaseLabelShown(bool shown) override { database_label_->setVisible(shown); }
  std::string FileName() const override { return file_name_->text().toStdString(); }
  void SetFileName(const std::string& path) override;
  void SetFileBoxShown(bool shown) override;
  // Asks for the box's own hidden flag, since isVisible would be false whenever the whole window
  // is not on screen.
  bool FileBoxShown() const override { return !file_name_->isHidden(); }
  void FocusFileName() override { file_name_->setFocus(); }
  void SetListHint(const std::string& hint) override;
  bool OkEnabled() const override { return ok_->isEnabled(); }
  void SetOkEnabled(bool enabled) override { ok_->setEnabled(enabled); }
  std::optional<std::string> ChooseFile(const FileChoice& choice) override;

 private:
  // Initialized after the base class, whose dialog_ they are built on.
  ComboBox servers_;
  ComboBox applications_;
  ComboBox databases_;
  // The plain pointers from here on are set in the constructor body; the widgets are children of
  // dialog_, which deletes them.
  QLabel* application_label_;
  QLabel* database_label_;
  QLabel* list_hint_;
  QLineEdit* file_name_;
  QPushButton* browse_;
  QPushButton* ok_;
};

}  // namespace dialogs
