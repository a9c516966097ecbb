// One worksheet of the report as the report window shows it: two columns,
// the member and the change, read from the sheet as they are drawn, so that
// a sheet of a million rows costs the window no copy of its texts.
#pragma once

#include <QAbstractTableModel>

#include "platform/sheet/spreadsheet.h"

namespace sheet {

class SheetModel : public QAbstractTableModel {
 public:
  // The sheet must outlive the model and not change while it is shown.
  SheetModel(const Worksheet& sheet, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  const Worksheet& sheet_;
  int rows_;
};

}  // namespace sheet
