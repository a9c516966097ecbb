// Playing the user at the offscreen display: finding a form's controls, and
// steps that run when a modal dialog with a given caption comes up.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

// The named control of a form; the test fails when there is none.
template <typename Widget = QWidget>
Widget& Control(QWidget& form, const char* name) {
  Widget* found = form.findChild<Widget*>(QString::fromLatin1(name));
  if (found == nullptr) {
    ADD_FAILURE() << "no " << name << " in " << form.objectName().toStdString();
    throw std::runtime_error(std::string("no control ") + name);
  }
  return *found;
}

// Shows a form as the active window, as a user would see it.
inline void ShowActive(QWidget& form) {
  form.show();
  form.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&form)) << form.objectName().toStdString();
}

// Makes a window the active one again, as the window manager would once a
// dialog above it has gone. The offscreen platform does not tell the
// application again about a window shown again that it still holds as the
// focus window.
inline void Reactivate(QWidget& window) {
  if (QGuiApplication::focusWindow() == window.windowHandle()) {
    QApplication::setActiveWindow(&window);
  } else {
    window.activateWindow();
  }
}

inline std::string FocusName() {
  QWidget* focus = QApplication::focusWidget();
  return focus != nullptr ? focus->objectName().toStdString() : "nothing";
}

// A key pressed where the focus is (on the dialog when nothing has it).
inline void Key(QWidget& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus != nullptr ? focus : &dialog, key, modifiers);
}
inline void PressEnter(QWidget& dialog) {
  Key(dialog, Qt::Key_Return);
}
inline void PressEsc(QWidget& dialog) {
  Key(dialog, Qt::Key_Escape);
}

// The user's pick of the next entry of a drop-down list, `times` over.
inline void PickNext(QWidget& dialog, const char* list, int times = 1) {
  auto& box = Control<QComboBox>(dialog, list);
  box.setFocus();
  for (int i = 0; i < times; ++i) QTest::keyClick(&box, Qt::Key_Down);
}

// The objects that Tab visits from the one focused now, in order, until the
// focus comes back to it.
inline std::vector<std::string> TabOrder() {
  const std::string first = FocusName();
  std::vector<std::string> visited{first};
  for (int i = 0; i < 20; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (FocusName() == first) break;
    visited.push_back(FocusName());
  }
  return visited;
}

// Waits, on a thread other than the user interface's, until that thread
// raises the flag; false after ten seconds without.
inline bool WaitElsewhereFor(const std::atomic<bool>& flag) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!flag.load()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Steps that run, in order, each when the modal dialog with its caption is
// the one on top and active. A step runs from an event of its own, so that it may open
// further modal dialogs. Steps left at the end fail the test.
class ModalScript {
 public:
  using Step = std::function<void(QWidget& dialog)>;

  ModalScript() {
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
    poll_.start();
    waiting_.start();
  }
  ~ModalScript() {
    for (const auto& [caption, step] : steps_) {
      ADD_FAILURE() << "the dialog \"" << caption.toStdString() << "\" never came up";
    }
  }

  void When(const QString& caption, Step step) { steps_.push_back({caption, std::move(step)}); }
  bool Done() const { return steps_.empty() && !scheduled_; }

 private:
  static constexpr int kPatienceMilliseconds = 20000;

  void Poll() {
    QWidget* top = QApplication::activeModalWidget();
    if (scheduled_ || top == nullptr || !top->isVisible()) return;
    if (steps_.empty() || top->windowTitle() != steps_.front().first) {
      if (waiting_.elapsed() > kPatienceMilliseconds) {
        ADD_FAILURE() << "no step for the dialog \"" << top->windowTitle().toStdString() << "\"";
        top->hide();
      }
      return;
    }
    // Keys reach the active window only; the window manager would have
    // made a new dialog the active one.
    if (!top->isActiveWindow()) {
      Reactivate(*top);
      return;
    }
    Step step = std::move(steps_.front().second);
    steps_.pop_front();
    scheduled_ = true;
    QTimer::singleShot(0, top, [this, top, step = std::move(step)] {
      scheduled_ = false;
      waiting_.restart();
      try {
        step(*top);
      } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
        top->hide();
      }
    });
  }

  QTimer poll_;
  QElapsedTimer waiting_;
  std::deque<std::pair<QString, Step>> steps_;
  bool scheduled_ = false;
};
