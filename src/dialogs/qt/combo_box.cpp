/*
 * Adapts an editable Qt combo box to the dialog's view, so that Qt's own selection rules do not
 * change the text shown.
 */
#include "src/dialogs/qt/combo_box.h"

#include <QLineEdit>

#include "src/dialogs/qt/form_dialog.h"

namespace dialogs {

void ComboBox::Clear() {
  box_->clear();
  box_->clearEditText();
}

int ComboBox::AddItem(const std::string& text) {
  // Both values are read before addItem, which can select the new entry and overwrite the typed
  // text.
  const bool none_selected = box_->currentIndex() < 0;
  const QString shown = box_->currentText();
  box_->addItem(ToQString(text));
  // Qt selects the first entry of an empty list; the dialog selects itself.
  if (none_selected) {
    box_->setCurrentIndex(-1);
    box_->setEditText(shown);
  }
  return box_->count() - 1;
}

// Without an exact, case-sensitive match findText gives -1, which deselects and empties the box,
// so the free text is set afterwards.
void ComboBox::SetText(const std::string& text) {
  const int entry = box_->findText(ToQString(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
  box_->setCurrentIndex(entry);
  if (entry < 0) box_->setEditText(ToQString(text));
}

QComboBox* MakeEditableComboBox(QWidget& parent, const char* name) {
  auto* box = new QComboBox(&parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setCompleter(nullptr);
  return box;
}

}  // namespace dialogs
