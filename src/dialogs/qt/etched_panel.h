// A panel crossed by etched rules: each a line in the button-shadow colour
// with a line in the 3-D highlight colour one pixel below and right of it.
#pragma once

#include <QLine>
#include <QWidget>
#include <vector>

namespace dialogs {

class EtchedPanel : public QWidget {
 public:
  struct Rule {
    QLine shadow;
    QLine highlight;
  };

  EtchedPanel(QWidget* parent, std::vector<Rule> rules)
      : QWidget(parent), rules_(std::move(rules)) {}

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<Rule> rules_;
};

}  // namespace dialogs
