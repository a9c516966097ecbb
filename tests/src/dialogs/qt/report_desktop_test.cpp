// The comparison on a thread of its own while the report window, on the
// user-interface thread, keeps repainting and shows the count of members
// compared.
#include "src/dialogs/qt/report_desktop.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "tests/support/qt_test_support.h"

namespace {

// Drives the desktop's RunShowingProgress with work that reports into a shared progress_ object,
// and checks what the report window shows meanwhile. The work runs on another thread while the
// test's own thread stays inside the call running the window's events, so the two sides signal
// each other through atomics. When the call returns, the work is over, and an exception thrown by
// the work comes out there. Other tests cover the wait shown for another run and a desktop whose
// window is gone.
class ReportDesktopTest : public testing::Test {
 protected:
  ReportDesktopTest() : window_(desktop_.MakeSpreadsheetWindow()) {
    Window().show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  }
  sheet::ReportWindow& Window() { return dynamic_cast<sheet::ReportWindow&>(*window_); }
  QString ProgressText() { return Control<QLabel>(Window(), "lblProgress").text(); }

  dialogs::QtReportDesktop desktop_;
  std::unique_ptr<sheet::ApplicationWindow> window_;
  common::RunProgress progress_;
};

TEST_F(ReportDesktopTest, TheWindowFollowsTheCountWhileTheComparisonRunsElsewhere) {
  std::atomic<bool> shown_first = false;
  std::atomic<bool> shown_later = false;
  std::atomic<int> repaints_meanwhile = 0;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // Runs only when the user-interface thread handles its events, and looks every 10
    // milliseconds, so the flags record what a user could have seen.
    ++repaints_meanwhile;
    if (ProgressText() == "Compared 250 of 1,000 members") shown_first = true;
    if (ProgressText() == "Compared 1,000 of 1,000 members") shown_later = true;
  });
  watch.start();
  std::thread::id comparison_thread;
  bool waited = false;
  desktop_.RunShowingProgress(progress_, [&] {
    comparison_thread = std::this_thread::get_id();
    progress_.members_total = 1000;
    progress_.phase = common::RunPhase::kComparing;
    progress_.Add(250);
    // The work holds at 250 until the window has shown it; without the wait both counts could be
    // added between two looks and the first never be seen. A failed first wait skips the second.
    const bool first = WaitElsewhereFor(shown_first);
    progress_.Add(750);
    waited = first && WaitElsewhereFor(shown_later);
  });
  EXPECT_TRUE(waited) << "the window never showed the count";
  EXPECT_NE(comparison_thread, std::this_thread::get_id());
  EXPECT_GE(repaints_meanwhile.load(), 2) << "the user-interface thread ran its events";
  EXPECT_FALSE(Control<QWidget>(Window(), "pagProgress").isVisible())
      << "the report takes the progress's place";
}

TEST_F(ReportDesktopTest, WhatTheComparisonThrowsReachesTheCaller) {
  EXPECT_THROW(desktop_.RunShowingProgress(
                   progress_, [] { throw std::runtime_error("the outline went away"); }),
               std::runtime_error);
  EXPECT_FALSE(Control<QWidget>(Window(), "pagProgress").isVisible());
}

TEST_F(ReportDesktopTest, CancelInTheWindowAsksTheComparisonToStop) {
  // Starts minimised so that the check below proves the run brought the window back.
  Window().setWindowState(Qt::WindowMinimized);
  bool normal_meanwhile = false;
  desktop_.RunShowingProgress(progress_, [&] {
    std::atomic<bool> clicked = false;
    // Widgets belong to the user-interface thread, so the click is posted to the window's thread
    // and the work waits for it to be done.
    QMetaObject::invokeMethod(&Window(), [&] {
      normal_meanwhile = !Window().isMinimized();
      QTest::mouseClick(&Control<QPushButton>(Window(), "cmdCancel"), Qt::LeftButton);
      clicked = true;
    });
    EXPECT_TRUE(WaitElsewhereFor(clicked));
  });
  EXPECT_TRUE(progress_.StopRequested());
  EXPECT_TRUE(normal_meanwhile) << "not minimised while the work is under way";
}

TEST_F(ReportDesktopTest, TheWaitForAnotherRunIsOnScreenUntilCancelled) {
  EXPECT_TRUE(desktop_.KeepWaitingForTheLock());
  QProgressDialog* wait = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == "dlgLockWait") wait = qobject_cast<QProgressDialog*>(window);
  }
  ASSERT_NE(wait, nullptr);
  EXPECT_TRUE(wait->isVisible());
  EXPECT_TRUE(wait->labelText().contains("Another run of Outline Delta"))
      << wait->labelText().toStdString();
  EXPECT_TRUE(desktop_.KeepWaitingForTheLock()) << "still waiting";
  wait->cancel();
  EXPECT_FALSE(desktop_.KeepWaitingForTheLock());
  desktop_.EndLockWait();
  // The list holds hidden windows as well, so the dialog must be gone and not merely hidden.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    EXPECT_NE(window->objectName().toStdString(), "dlgLockWait") << "the wait is off the screen";
  }
}

TEST_F(ReportDesktopTest, ARunWithoutItsWindowStillCompares) {
  window_.reset();
  bool compared = false;
  desktop_.RunShowingProgress(progress_, [&] { compared = true; });
  EXPECT_TRUE(compared);
}

}  // namespace
