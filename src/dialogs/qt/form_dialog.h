// The Qt side of every dialog: a fixed-size window laid out in twips, whose
// Esc key, close box and activation reach the dialog's own handlers.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QLineEdit>
#include <QRect>
#include <QWidget>
#include <functional>
#include <string>

#include "src/dialogs/modal_view.h"

namespace dialogs {

// The layouts are given in twips, at 15 twips a pixel.
inline constexpr int kTwipsPerPixel = 15;
constexpr int Pixels(int twips) {
  return twips / kTwipsPerPixel;
}
inline QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(Pixels(left), Pixels(top), Pixels(width), Pixels(height));
}

// The desktop's sans-serif at the size and weight given; narrow is its
// condensed face.
enum class FontWidth { kNormal, kNarrow };
QFont SansSerif(double points, bool bold = false, FontWidth width = FontWidth::kNormal);
// The forms' own font, where a control's is not given.
QFont FormFont();

inline QString ToQString(const std::string& text) {
  return QString::fromStdString(text);
}

// A text box that shows "*" for every character.
void ShowAsterisks(QLineEdit& box);

// Places a child widget at its position and size in twips.
template <typename Widget>
Widget* Place(Widget* widget, int left, int top, int width, int height) {
  widget->setGeometry(TwipsRect(left, top, width, height));
  return widget;
}

class FormDialog : public QDialog {
 public:
  struct Handlers {
    // Esc, as the Cancel button.
    std::function<void()> cancel;
    // Returns whether the closing is cancelled.
    std::function<bool(UnloadMode)> query_unload;
    // Each time the window becomes active; none when the dialog has no use
    // for it.
    std::function<void()> activate;
  };

  FormDialog(const char* name, int client_width_twips, int client_height_twips);
  void SetHandlers(Handlers handlers) { handlers_ = std::move(handlers); }
  // Where the focus is each time the dialog comes up, unless its activation
  // moves it.
  void SetFirstField(QWidget* field);
  void FocusFirstField();

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  Handlers handlers_;
  QWidget* first_field_ = nullptr;
};

// The ModalView part of every form.
template <typename Interface>
class Form : public Interface {
 public:
  Form(const char* name, int client_width_twips, int client_height_twips)
      : dialog_(name, client_width_twips, client_height_twips) {}

  void ShowModal() override {
    dialog_.exec();
    // The dialog below becomes the active one again, also where no window
    // manager sees to it.
    if (QWidget* below = QApplication::activeModalWidget()) below->activateWindow();
  }
  void Hide() override {
    dialog_.hide();
    // Qt would bring the dialog back with the focus where it was left.
    dialog_.FocusFirstField();
  }
  bool Shown() const override { return dialog_.isVisible(); }
  void SetCaption(const std::string& caption) override {
    dialog_.setWindowTitle(ToQString(caption));
  }

  QDialog& Dialog() { return dialog_; }

 protected:
  FormDialog dialog_;
};

}  // namespace dialogs
