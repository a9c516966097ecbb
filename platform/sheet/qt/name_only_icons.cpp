/*
 * Gives a file dialog its icons and type names from the directory entry and the file name, without
 * reading contents.
 */
#include "platform/sheet/qt/name_only_icons.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace sheet {

QIcon NameOnlyIcons::icon(const QFileInfo& info) const {
  if (info.isDir()) return icon(QAbstractFileIconProvider::Folder);
  return icon(QAbstractFileIconProvider::File);
}

QString NameOnlyIcons::type(const QFileInfo& info) const {
  if (info.isDir()) return QStringLiteral("Folder");
  if (!info.isFile()) return QStringLiteral("Special file");
  // MatchExtension keeps the lookup to the name; an unknown extension yields the default type,
  // shown as plain "File".
  const QMimeType by_name =
      QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  return by_name.isDefault() ? QStringLiteral("File") : by_name.comment();
}

}  // namespace sheet
