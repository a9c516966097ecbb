// What a file dialog shows of each file, learnt from its name and kind
// alone: the desktop's own provider reads a file whose name does not tell
// its type, and a read of a file under /proc (kmsg) may never return.
#pragma once

#include <QFileIconProvider>

namespace sheet {

class NameOnlyIcons : public QFileIconProvider {
 public:
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;
  using QFileIconProvider::icon;
};

}  // namespace sheet
