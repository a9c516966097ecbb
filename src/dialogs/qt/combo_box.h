// An editable drop-down list as the database dialog knows it: entries added
// keep the text the box shows until one is selected, and a text set that
// names an entry selects it.
#pragma once

#include <QComboBox>

#include "src/dialogs/database_dialog.h"

namespace dialogs {

class ComboBox : public ComboBoxView {
 public:
  explicit ComboBox(QComboBox* box) : box_(box) {}

  void Clear() override;
  int AddItem(const std::string& text) override;
  void SelectItem(int position) override { box_->setCurrentIndex(position); }
  std::string Text() const override { return box_->currentText().toStdString(); }
  void SetText(const std::string& text) override;
  bool Enabled() const override { return box_->isEnabled(); }
  void SetEnabled(bool enabled) override { box_->setEnabled(enabled); }
  void SetShown(bool shown) override { box_->setVisible(shown); }

  QComboBox* Box() const { return box_; }

 private:
  QComboBox* box_;
};

// An editable box that takes typing as it is: no completion, nothing typed
// is added to the entries.
QComboBox* MakeEditableComboBox(QWidget& parent, const char* name);

}  // namespace dialogs
