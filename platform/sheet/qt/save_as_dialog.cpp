#include "platform/sheet/qt/save_as_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "platform/sheet/qt/arrow_pointer.h"

namespace sheet {

std::optional<std::string> RunSaveAsDialog(QWidget& parent, const std::string& proposed_path) {
  const QFileInfo proposed(QString::fromStdString(proposed_path));
  QFileDialog dialog(&parent, QStringLiteral("Save As"));
  dialog.setObjectName(QStringLiteral("cdSaveAs"));
  // Qt's own dialog, the same on every desktop, as the outline file browser.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("Workbook (*.xlsx)"));
  dialog.setDefaultSuffix(QStringLiteral("xlsx"));
  dialog.setDirectory(proposed.absolutePath());
  dialog.selectFile(proposed.fileName());
  const ArrowPointer arrow;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

}  // namespace sheet
