#include "platform/sheet/qt/save_as_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "platform/sheet/qt/arrow_pointer.h"
#include "platform/sheet/qt/name_only_icons.h"

namespace sheet {

std::optional<std::string> RunSaveAsDialog(QWidget& parent, const std::string& proposed_path) {
  const QFileInfo proposed(QString::fromStdString(proposed_path));
  // Before the dialog, which keeps a pointer to it.
  NameOnlyIcons icons;
  QFileDialog dialog(&parent, QStringLiteral("Save As"));
  dialog.setObjectName(QStringLiteral("cdSaveAs"));
  // A name typed in leads the dialog into any folder, /proc too, where it
  // must read no file to show it.
  dialog.setIconProvider(&icons);
  // Qt's own dialog, the same on every desktop, as the outline file browser.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("Workbook (*.xlsx)"));
  dialog.setDefaultSuffix(QStringLiteral("xlsx"));
  // The application asks, once it knows it would not refuse the name anyway.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setDirectory(proposed.absolutePath());
  dialog.selectFile(proposed.fileName());
  const ArrowPointer arrow;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

}  // namespace sheet
