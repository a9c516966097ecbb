/*
 * Shows a workbook's sheets as tabs, and a progress page in their place while work runs.
 * WorkbookChanged notes the workbook and schedules a refresh, which rebuilds the tabs from the
 * event loop. ShowWorkUnderWay and EndWork bracket a piece of work and must be paired, as the
 * window refuses to close in between. The commands, the refresh and the question on closing all
 * get the workbook from ShownWorkbook, which gives none during work or before Attach.
 */
#include "platform/sheet/qt/report_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QEventLoop>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/desktop/product_identity.h"
#include "platform/sheet/qt/arrow_pointer.h"
#include "platform/sheet/qt/desktop_program.h"
#include "platform/sheet/qt/save_as_dialog.h"
#include "platform/sheet/qt/sheet_view.h"
#include "platform/sheet/qt/work_thread.h"

namespace sheet {
namespace {

// Often enough to look alive, seldom enough to cost the work nothing.
constexpr int kProgressMilliseconds = 100;
constexpr int kDefaultWidth = 900;
constexpr int kDefaultHeight = 600;

QString ToQString(const std::string& text) {
  return QString::fromStdString(text);
}

// A message box of the window, under the arrow pointer.
int Ask(QWidget& parent, const char* name, QMessageBox::Icon icon, const QString& text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton default_button) {
  // The product's name: the window's own title is the whole report's.
  QMessageBox box(icon, QString::fromLatin1(desktop::kProductName), text, buttons, &parent);
  box.setObjectName(QString::fromLatin1(name));
  box.setDefaultButton(default_button);
  const ArrowPointer arrow;
  const int answer = box.exec();
  // The window takes the keys again, also where no window manager sees to it.
  parent.activateWindow();
  return answer;
}

QAction* AddCommand(QMenu& menu, const char* name, const QString& text, const QKeySequence& keys) {
  QAction* action = menu.addAction(text);
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcut(keys);
  return action;
}

}  // namespace

ReportWindow::ReportWindow() {
  setObjectName(QStringLiteral("ReportWindow"));
  resize(kDefaultWidth, kDefaultHeight);

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  save_as_ = AddCommand(*file, "actSaveAs", QStringLiteral("Save &As…"),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  open_saved_ = AddCommand(*file, "actOpenSaved", QStringLiteral("&Open in Spreadsheet Program"),
                           QKeySequence());
  file->addSeparator();
  close_ =
      AddCommand(*file, "actClose", QStringLiteral("&Close"), QKeySequence(Qt::CTRL | Qt::Key_W));
  connect(save_as_, &QAction::triggered, this, [this] { SaveAs(); });
  connect(open_saved_, &QAction::triggered, this, [this] { OpenSaved(); });
  // Goes through closeEvent like the window's own close button, so an unsaved report is asked
  // about here too.
  connect(close_, &QAction::triggered, this, [this] { close(); });
  // A save from the dialog that the run itself opens is seen here too.
  connect(file, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });

  progress_page_ = new QWidget(this);
  progress_page_->setObjectName(QStringLiteral("pagProgress"));
  auto* layout = new QVBoxLayout(progress_page_);
  layout->addStretch();
  progress_text_ = new QLabel(progress_page_);
  progress_text_->setObjectName(QStringLiteral("lblProgress"));
  progress_text_->setAlignment(Qt::AlignCenter);
  layout->addWidget(progress_text_);
  progress_bar_ = new QProgressBar(progress_page_);
  progress_bar_->setObjectName(QStringLiteral("barProgress"));
  layout->addWidget(progress_bar_);
  cancel_button_ = new QPushButton(QStringLiteral("Cancel"), progress_page_);
  cancel_button_->setObjectName(QStringLiteral("cmdCancel"));
  layout->addWidget(cancel_button_, 0, Qt::AlignCenter);
  connect(cancel_button_, &QPushButton::clicked, this, [this] { CancelWork(); });
  layout->addStretch();
  progress_timer_ = new QTimer(this);
  progress_timer_->setInterval(kProgressMilliseconds);
  connect(progress_timer_, &QTimer::timeout, this, [this] { ShowProgress(); });

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("tabSheets"));
  tabs_->setDocumentMode(true);

  pages_ = new QStackedWidget(this);
  pages_->addWidget(progress_page_);
  pages_->addWidget(tabs_);
  setCentralWidget(pages_);
  statusBar()->setObjectName(QStringLiteral("sbReport"));
  announcement_ = new QLabel(this);
  announcement_->setObjectName(QStringLiteral("lblAnnouncement"));
  announcement_->setStyleSheet(QStringLiteral("font-weight: bold"));
  announcement_->hide();
  statusBar()->addPermanentWidget(announcement_);
  UpdateCommands();
}

ReportWindow::~ReportWindow() = default;

void ReportWindow::Attach(Application& application) {
  application_ = &application;
}

void ReportWindow::SetState(int window_state) {
  // Clears just these three flags and keeps the others, such as the active one. A value that is
  // neither minimised nor maximised therefore restores the normal size.
  Qt::WindowStates states =
      windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
  if (window_state == kWindowMinimized) states |= Qt::WindowMinimized;
  if (window_state == kWindowMaximized) states |= Qt::WindowMaximized;
  // A hidden window takes the state when it is shown.
  setWindowState(states);
  UpdateCommands();
}

void ReportWindow::SetVisible(bool visible) {
  setVisible(visible);
}

void ReportWindow::BringToFront() {
  raise();
  activateWindow();
}

std::optional<std::string> ReportWindow::AskSaveAsPath(const std::string& proposed_name) {
  // Kept for SaveAs, which offers it again as long as the workbook has no file name.
  proposed_name_ = proposed_name;
  std::optional<std::string> chosen = RunSaveAsDialog(*this, proposed_name);
  activateWindow();
  // The application saves once this returns; the commands follow it then.
  if (chosen) QTimer::singleShot(0, this, [this] { UpdateCommands(); });
  return chosen;
}

void ReportWindow::ShowSaveError(const std::string& message) {
  Ask(*this, "msgSaveError", QMessageBox::Critical, ToQString(message), QMessageBox::Ok,
      QMessageBox::Ok);
}

bool ReportWindow::ConfirmReplace(const std::string& path) {
  // No is the default button, so that a hasty Enter does not replace the file.
  return Ask(*this, "msgConfirmReplace", QMessageBox::Question,
             QStringLiteral("%1 already exists. Replace it?").arg(ToQString(path)),
             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void ReportWindow::WhileSaving(const std::function<void()>& write) {
  // Without a cancel function the button is hidden and a request to close is merely ignored: a
  // save under way runs to its end.
  ShowWorkUnderWay([] { return WorkProgress{"Saving the report…", std::nullopt}; }, nullptr);
  try {
    RunOnWorkThread(write, nullptr);
  } catch (...) {
    // The progress page must go on failure too, or the window would stay busy and could not be
    // closed. The error then travels on to the caller.
    EndWork();
    throw;
  }
  EndWork();
  // The workbook takes its new name once this returns; the commands and
  // the status follow it then.
  QTimer::singleShot(0, this, [this] { UpdateCommands(); });
}

void ReportWindow::Announce(const std::string& text) {
  announcement_->setText(ToQString(text));
  announcement_->setVisible(!text.empty());
}

void ReportWindow::WorkbookChanged(const Workbook& workbook) {
  // Atomic because a work thread may report a change while the window's thread reads the pointer.
  workbook_.store(&workbook, std::memory_order_relaxed);
  // Another thread's changes are shown once its work has ended.
  if (std::this_thread::get_id() == window_thread_) ScheduleRefresh();
}

void ReportWindow::WaitUntilClosed() {
  // Only hideEvent ends the loop below, so waiting on a window that is already hidden would never
  // return.
  if (!isVisible()) return;
  QEventLoop loop;
  waiting_for_close_ = &loop;
  loop.exec();
  waiting_for_close_ = nullptr;
}

void ReportWindow::ShowWorkUnderWay(std::function<WorkProgress()> progress,
                                    std::function<void()> cancel) {
  // Set before UpdateCommands, which then finds no workbook and disables the commands.
  work_under_way_ = true;
  progress_ = std::move(progress);
  cancel_ = std::move(cancel);
  cancel_button_->setEnabled(true);
  cancel_button_->setVisible(static_cast<bool>(cancel_));
  pages_->setCurrentWidget(progress_page_);
  UpdateCommands();
  // Shows the first state at once instead of after the timer's first interval.
  ShowProgress();
  progress_timer_->start();
}

void ReportWindow::EndWork() {
  progress_timer_->stop();
  progress_ = nullptr;
  cancel_ = nullptr;
  // Cleared before Refresh, which does nothing while work is under way.
  work_under_way_ = false;
  Refresh();
}

void ReportWindow::closeEvent(QCloseEvent* event) {
  // Closing during work only asks the work to stop; the window stays open, and the user can close
  // it once the work has ended.
  if (work_under_way_) {
    CancelWork();
    event->ignore();
  } else if (!Unsaved() || AskToSaveBeforeClosing()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void ReportWindow::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  // A minimised window is still visible; a closed or hidden one is not.
  if (waiting_for_close_ != nullptr && !isVisible()) waiting_for_close_->quit();
}

// The workbook that the window may read at this moment, or null. Callers must be ready for null
// and should ask anew after anything that can run the event loop, such as a dialog.
const Workbook* ReportWindow::ShownWorkbook() const {
  const Workbook* workbook = workbook_.load(std::memory_order_relaxed);
  if (work_under_way_ || workbook == nullptr || workbook->IsClosed()) return nullptr;
  if (application_ == nullptr || application_->HasQuit()) return nullptr;
  return workbook;
}

// Unsaved means that the workbook has no file name yet. With no workbook to show there is nothing
// to lose, so the window closes without a question.
bool ReportWindow::Unsaved() const {
  const Workbook* workbook = ShownWorkbook();
  return workbook != nullptr && workbook->FullName().empty();
}

void ReportWindow::ScheduleRefresh() {
  // Many changes in a row make one refresh.
  if (refresh_scheduled_) return;
  refresh_scheduled_ = true;
  QTimer::singleShot(0, this, [this] { Refresh(); });
}

void ReportWindow::Refresh() {
  refresh_scheduled_ = false;
  // Nothing is lost by returning here: EndWork calls Refresh again when the work is over.
  if (work_under_way_) return;
  while (tabs_->count() > 0) {
    QWidget* view = tabs_->widget(0);
    // Removing a tab does not delete its page, so the view is deleted by hand. Taking index 0
    // until none is left avoids skipping pages as the indexes shift.
    tabs_->removeTab(0);
    delete view;
  }
  QString title;
  if (const Workbook* workbook = ShownWorkbook()) {
    title = ToQString(workbook->BuiltinDocumentProperty("Title"));
    const Worksheet* active = &workbook->ActiveSheet();
    for (const auto& sheet : workbook->AllSheets()) {
      auto* view = new SheetView(*sheet, tabs_);
      view->setObjectName(ToQString("tbl" + sheet->Name()));
      const int index = tabs_->addTab(view, ToQString(sheet->Name()));
      if (sheet.get() == active) tabs_->setCurrentIndex(index);
    }
  }
  // Also replaces the progress text that ShowProgress put in the title; without a workbook the
  // title becomes empty.
  setWindowTitle(title);
  pages_->setCurrentWidget(tabs_);
  UpdateCommands();
}

void ReportWindow::UpdateCommands() {
  const Workbook* workbook = ShownWorkbook();
  // An unnamed workbook can be saved but not opened in another program, which needs a file on
  // disk.
  const bool saved = workbook != nullptr && !workbook->FullName().empty();
  save_as_->setEnabled(workbook != nullptr);
  open_saved_->setEnabled(saved);
  close_->setEnabled(!work_under_way_);
  if (saved)
    statusBar()->showMessage(QStringLiteral("Saved as ") + ToQString(workbook->FullName()));
}

void ReportWindow::ShowProgress() {
  if (!progress_) return;
  const WorkProgress progress = progress_();
  const QString text = ToQString(progress.text);
  progress_text_->setText(text);
  setWindowTitle(text);
  if (progress.percent) {
    progress_bar_->setRange(0, 100);
    progress_bar_->setValue(*progress.percent);
  } else {
    // Moves to and fro while the amount of work is not known.
    progress_bar_->setRange(0, 0);
  }
}

void ReportWindow::CancelWork() {
  if (!cancel_) return;
  cancel_button_->setEnabled(false);
  statusBar()->showMessage(QStringLiteral("Stopping; nothing is saved."));
  // Taken out of the member before the call, so that a second click or close request finds nothing
  // to cancel and the work is told once. The local copy also keeps the function alive while it
  // runs, even if EndWork clears the member meanwhile.
  const std::function<void()> cancel = std::move(cancel_);
  cancel_ = nullptr;
  cancel();
}

void ReportWindow::SaveAs() {
  const Workbook* workbook = ShownWorkbook();
  if (workbook == nullptr) return;
  // A workbook saved before is offered its present path, a new one the name proposed last.
  const std::string proposal = workbook->FullName().empty() ? proposed_name_ : workbook->FullName();
  try {
    // ShownWorkbook returned a workbook, so the application is attached and has not quit.
    application_->ShowSaveAsDialog(proposal);
  } catch (const SheetError& error) {
    ShowSaveError(error.what());
  }
  UpdateCommands();
}

void ReportWindow::OpenSaved() {
  const Workbook* workbook = ShownWorkbook();
  if (workbook == nullptr || workbook->FullName().empty()) return;
  const QString path = ToQString(workbook->FullName());
  // Asked first because openUrl can report success although no program is there to show the file.
  if (!DesktopOpensWorkbooks()) {
    Ask(*this, "msgOpenFailed", QMessageBox::Warning,
        QStringLiteral("No program on this desktop opens spreadsheets (.xlsx files). The report "
                       "is saved as %1.")
            .arg(path),
        QMessageBox::Ok, QMessageBox::Ok);
  } else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
    Ask(*this, "msgOpenFailed", QMessageBox::Warning,
        QStringLiteral("The desktop has no program to open %1.").arg(path), QMessageBox::Ok,
        QMessageBox::Ok);
  }
}

bool ReportWindow::AskToSaveBeforeClosing() {
  switch (Ask(*this, "msgSaveBeforeClose", QMessageBox::Question,
              QStringLiteral("The report has not been saved. Save it before closing?"),
              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save)) {
    case QMessageBox::Save:
      SaveAs();
      // The user may have left the save dialog, or the save may have failed. Asking again whether
      // a file name exists keeps the window open in both cases.
      return !Unsaved();
    case QMessageBox::Discard:
      return true;
    // Cancel, and also dismissing the box with Escape, keeps the window open.
    default:
      return false;
  }
}

}  // namespace sheet
