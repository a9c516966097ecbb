// The table of one worksheet in the report window: two columns, read-only,
// the text wrapped at the column's width and every row as high as its text.
#pragma once

#include <QTreeView>

#include "platform/sheet/spreadsheet.h"

namespace sheet {

// A flat tree view rather than a table view: it measures only the rows on
// screen, so that a sheet of a million rows opens at once, where a table
// sizing every row to its text would measure them all first.
class SheetView : public QTreeView {
 public:
  SheetView(const Worksheet& sheet, QWidget* parent);
};

}  // namespace sheet
