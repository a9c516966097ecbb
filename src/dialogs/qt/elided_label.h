// A label for texts longer than its width, such as a path deep in a long
// folder: cut in the middle, so that both its start and its end (the file's
// name) show, with the whole text in the tool tip.
#pragma once

#include <QLabel>
#include <QString>

namespace dialogs {

class ElidedLabel : public QLabel {
 public:
  // `tool_tip` is the label's own, shown while the text fits.
  ElidedLabel(QWidget* parent, const QString& tool_tip) : QLabel(parent), own_tool_tip_(tool_tip) {}

  void SetFullText(const QString& text);
  const QString& FullText() const { return full_text_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Elide();

  QString own_tool_tip_;
  QString full_text_;
};

}  // namespace dialogs
