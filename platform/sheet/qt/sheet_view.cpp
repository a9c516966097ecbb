#include "platform/sheet/qt/sheet_view.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "platform/sheet/qt/sheet_model.h"

namespace sheet {
namespace {

// The member column's width in characters, from the sheet's own width,
// within what leaves the change column most of the window.
constexpr double kMemberColumnDefault = 24;
constexpr double kMemberColumnMinimum = 10;
constexpr double kMemberColumnMaximum = 40;

// Measures a cell's text wrapped at its column's width, which the view does
// not pass on when it asks for a row's height.
class WrappingDelegate : public QStyledItemDelegate {
 public:
  explicit WrappingDelegate(QTreeView& view) : QStyledItemDelegate(&view), view_(view) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem at_width(option);
    at_width.rect = QRect(0, 0, view_.header()->sectionSize(index.column()), 1);
    return QStyledItemDelegate::sizeHint(at_width, index);
  }

 private:
  QTreeView& view_;
};

int MemberColumnPixels(const Worksheet& sheet, const QFontMetrics& metrics) {
  const double characters = std::clamp(sheet.ColumnWidth(1).value_or(kMemberColumnDefault),
                                       kMemberColumnMinimum, kMemberColumnMaximum);
  // A column's width counts characters of the width of a digit, as in a
  // spreadsheet.
  return static_cast<int>(std::ceil(characters * metrics.horizontalAdvance(QLatin1Char('0'))));
}

}  // namespace

SheetView::SheetView(const Worksheet& sheet, QWidget* parent) : QTreeView(parent) {
  setModel(new SheetModel(sheet, this));
  setItemDelegate(new WrappingDelegate(*this));
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(false);
  setWordWrap(true);
  setTextElideMode(Qt::ElideNone);
  setAlternatingRowColors(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  header()->setStretchLastSection(true);
  header()->setSectionsMovable(false);
  header()->resizeSection(0, MemberColumnPixels(sheet, fontMetrics()));

  // Rows keep the height measured at the old width until laid out again;
  // one layout after a burst of resizes (a dragged column, a resized window).
  auto* relayout = new QTimer(this);
  relayout->setSingleShot(true);
  relayout->setInterval(0);
  connect(relayout, &QTimer::timeout, this, [this] { doItemsLayout(); });
  connect(header(), &QHeaderView::sectionResized, relayout, [relayout] { relayout->start(); });
}

}  // namespace sheet
