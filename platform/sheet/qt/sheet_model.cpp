/*
 * Serves a view with one worksheet's cells by reading the sheet on each data() call, turning the
 * model's row and column, counted from 0, into the sheet's, counted from 1.
 */
#include "platform/sheet/qt/sheet_model.h"

namespace sheet {
namespace {

constexpr int kColumns = 2;

Qt::Alignment CellAlignment(int vertical_alignment) {
  switch (vertical_alignment) {
    case kAlignTop:
      return Qt::AlignLeft | Qt::AlignTop;
    case kAlignCenter:
      return Qt::AlignLeft | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignBottom;
  }
}

}  // namespace

// The row count is taken once, here: a row the sheet gained later would not be shown.
SheetModel::SheetModel(const Worksheet& sheet, QObject* parent)
    : QAbstractTableModel(parent), sheet_(sheet), rows_(sheet.LastUsedRow()) {}

// A cell has no rows beneath it; without the 0 a tree view would find the whole table again under
// each cell.
int SheetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int SheetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant SheetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole: {
      // Model row 0, column 1 is the sheet's cell (1, 2); a null text is shown as an empty cell.
      const std::string* text = sheet_.CellText(index.row() + 1, index.column() + 1);
      return text != nullptr ? QString::fromStdString(*text) : QString();
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(CellAlignment(sheet_.VerticalAlignment()));
    default:
      return {};
  }
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section == 0 ? QStringLiteral("Member") : QStringLiteral("Change");
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const {
  // Readable and selectable for copying, never editable.
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                         : Qt::NoItemFlags;
}

}  // namespace sheet
