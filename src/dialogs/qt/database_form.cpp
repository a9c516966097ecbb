/*
 * Builds the database selection window and carries out what its dialog asks of it. The constructor
 * places the server list, the application and database lists and, over the row of those two, a
 * path box with a browse button that starts hidden. Picks and clicks go out through handlers that
 * refer to the dialog, so the dialog must outlive the form. The dialog changes the window through
 * the setters, and ChooseFile runs a file dialog on top and returns its result.
 */
#include "src/dialogs/qt/database_form.h"

#include <QFileDialog>

#include "platform/sheet/qt/name_only_icons.h"
#include "src/dialogs/event_handler.h"
#include "src/dialogs/qt/form_buttons.h"

namespace dialogs {
namespace {

QLabel* AddLabel(QWidget& parent, const char* name, const char* caption, TwipsGeometry where) {
  auto* label = Place(new QLabel(QString::fromLatin1(caption), &parent), where.left, where.top,
                      where.width, where.height);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(SansSerif(9.75));
  return label;
}

QComboBox* PlaceList(QComboBox* box, TwipsGeometry where) {
  Place(box, where.left, where.top, where.width, where.height);
  box->setFont(SansSerif(9.75));
  return box;
}

// The user's pick of an entry runs the handler; typing does not.
void OnPick(QComboBox* box, std::function<void()> picked) {
  // Qt emits activated even when the entry picked is already the current one, so a handler may run
  // without any change of value.
  QObject::connect(box, &QComboBox::activated, box,
                   [picked = std::move(picked)] { RunEventHandler(picked); });
}

}  // namespace

// The lists can be made in the initializer list because dialog_ belongs to the base class and
// exists by then. At 15 twips a pixel, 5505 by 3180 gives a window of 367 by 212 pixels.
DatabaseForm::DatabaseForm(dlgDatabase& dialog)
    : Form("dlgDatabase", 5505, 3180),
      servers_(MakeEditableComboBox(dialog_, "cboServers")),
      applications_(MakeEditableComboBox(dialog_, "cboApps")),
      databases_(MakeEditableComboBox(dialog_, "cboDbs")) {
  auto* server_label = AddLabel(dialog_, "lblServer", "&Server:", {360, 360, 2895, 255});
  OnPick(PlaceList(servers_.Box(), {360, 630, 4695, 360}),
         [&dialog] { dialog.cboServers_Click(); });
  application_label_ = AddLabel(dialog_, "lblApp", "&Application:", {360, 1320, 2175, 255});
  OnPick(PlaceList(applications_.Box(), {360, 1590, 2175, 360}),
         [&dialog] { dialog.cboApps_Click(); });
  database_label_ = AddLabel(dialog_, "lblDatabase", "&Database:", {2880, 1320, 2175, 255});
  // Unlike the two lists above, a pick here runs no handler.
  PlaceList(databases_.Box(), {2880, 1590, 2175, 360});
  list_hint_ = AddLabel(dialog_, "lblHint", "", {360, 1965, 4695, 405});
  list_hint_->setFont(FormFont());
  list_hint_->setWordWrap(true);
  list_hint_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  list_hint_->hide();
  server_label->setBuddy(servers_.Box());
  database_label_->setBuddy(databases_.Box());

  const OkCancel buttons = ConnectForm(dialog_, dialog, {1320, 2400, 1140, 465},
                                       {3000, 2400, 1140, 465}, SansSerif(9.75));
  ok_ = buttons.ok;
  // Same left and top as the application list; being created later, the path box lies above it
  // when both are visible.
  file_name_ = Place(new QLineEdit(&dialog_), 360, 1590, 4335, 360);
  file_name_->setObjectName(QStringLiteral("txtFileName"));
  file_name_->setFont(SansSerif(9.75));
  // A long path shows whole in the tool tip, also as typed.
  QObject::connect(file_name_, &QLineEdit::textChanged, file_name_, &QWidget::setToolTip);
  browse_ = AddButton(dialog_, "cbFileOpen", QStringLiteral("..."), {4680, 1590, 360, 360},
                      [&dialog] { dialog.cbFileOpen_Click(); });
  // Must follow the creation of file_name_ and browse_, which it uses. It also gives the
  // application label its first buddy, so that label has no setBuddy call above.
  SetFileBoxShown(false);

  // Tab skips hidden widgets, so the last two count only while the path box is shown.
  SetTabOrder({servers_.Box(), applications_.Box(), databases_.Box(), buttons.ok, buttons.cancel,
               file_name_, browse_});
  dialog_.SetFirstField(servers_.Box());
}

// Changes only the path box, its button and the label's buddy; the lists in the same row keep
// their own visibility.
void DatabaseForm::SetFileBoxShown(bool shown) {
  file_name_->setVisible(shown);
  browse_->setVisible(shown);
  // The label names the path box in its place.
  application_label_->setBuddy(shown ? static_cast<QWidget*>(file_name_) : applications_.Box());
}

void DatabaseForm::SetFileName(const std::string& path) {
  file_name_->setText(ToQString(path));
  // A long path shows from its start, not only its end.
  file_name_->setCursorPosition(0);
}

// An empty hint hides the label altogether.
void DatabaseForm::SetListHint(const std::string& hint) {
  list_hint_->setText(ToQString(hint));
  list_hint_->setVisible(!hint.empty());
}

std::optional<std::string> DatabaseForm::ChooseFile(const FileChoice& choice) {
  // Before the dialog, which keeps a pointer to it.
  sheet::NameOnlyIcons icons;
  QFileDialog file_dialog(&dialog_, ToQString(choice.title));
  file_dialog.setObjectName(QStringLiteral("cdFileOpen"));
  // Under "All Files" a folder typed in, /proc too, is listed whole: what it
  // holds must not be read to show it.
  file_dialog.setIconProvider(&icons);
  // The icon provider works only with Qt's own dialog, not with the desktop's native one.
  file_dialog.setOption(QFileDialog::DontUseNativeDialog);
  file_dialog.setAcceptMode(QFileDialog::AcceptOpen);
  QStringList filters;
  for (const std::string& filter : choice.filters) filters << ToQString(filter);
  file_dialog.setNameFilters(filters);
  file_dialog.setDirectory(ToQString(choice.initial_folder));
  file_dialog.selectFile(ToQString(choice.initial_file));
  // Cancelling gives no value rather than an empty path. A path returned may name a file that does
  // not exist, since Qt's default file mode accepts any name.
  if (file_dialog.exec() != QDialog::Accepted || file_dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return file_dialog.selectedFiles().first().toStdString();
}

}  // namespace dialogs
