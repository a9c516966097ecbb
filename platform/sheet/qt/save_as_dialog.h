// The report window's Save As dialog: Qt's file dialog in save mode, in the
// proposed name's folder, offering .xlsx, the only format a workbook is saved
// in. It returns the name of an existing file without asking (the
// application asks then), and shows each file's type from its name alone,
// never reading a file.
#pragma once

#include <QWidget>
#include <optional>
#include <string>

namespace sheet {

// The path chosen, or none when the user cancels.
std::optional<std::string> RunSaveAsDialog(QWidget& parent, const std::string& proposed_path);

}  // namespace sheet
