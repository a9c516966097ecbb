/*
 * Builds the Compare Outlines window and passes its events to the dialog object, which holds the
 * logic. The constructor lays out one row per side on an etched panel, then the OK and Cancel
 * buttons, a status bar and a timer. Clicks and timer ticks go out to the dialog; the dialog's
 * results come back through SetLocationLines and RestartStatusTimer. The handlers keep a reference
 * to the dialog, so it must outlive the form.
 */
#include "src/dialogs/qt/compare_form.h"

#include <QStatusBar>

#include "src/dialogs/event_handler.h"
#include "src/dialogs/qt/etched_panel.h"
#include "src/dialogs/qt/form_buttons.h"

namespace dialogs {
namespace {

// Only the timer's initial interval; RestartStatusTimer replaces it with its caller's value.
constexpr int kStatusClearMilliseconds = 5000;

QLine TwipsLine(int x1, int y1, int x2, int y2) {
  return QLine(Pixels(x1), Pixels(y1), Pixels(x2), Pixels(y2));
}

QLabel* AddLabel(QWidget& parent, const char* name, const char* text, TwipsGeometry where,
                 const QFont& font) {
  auto* label = Place(new QLabel(QString::fromLatin1(text), &parent), where.left, where.top,
                      where.width, where.height);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(font);
  return label;
}

// The tool tip may be null, as it is for the modified side; the label then gets an empty string.
ElidedLabel* AddLocationLine(QWidget& parent, const char* name, const char* text,
                             TwipsGeometry where, const QFont& font, const char* tool_tip) {
  auto* line = Place(
      new ElidedLabel(&parent, tool_tip != nullptr ? QString::fromLatin1(tool_tip) : QString()),
      where.left, where.top, where.width, where.height);
  line->setObjectName(QString::fromLatin1(name));
  line->setFont(font);
  line->SetFullText(QString::fromLatin1(text));
  return line;
}

}  // namespace

CompareForm::CompareForm(dlgCompare& dialog) : Form("dlgCompare", 7620, 3120) {
  dialog_.setWindowTitle(QStringLiteral("Compare Outlines"));
  // The heading above the upper rule, the original side between the rules,
  // the modified side below the lower one.
  auto* panel =
      Place(new EtchedPanel(&dialog_,
                            {{TwipsLine(240, 360, 7305, 360), TwipsLine(255, 375, 7340, 375)},
                             {TwipsLine(240, 1080, 7320, 1080), TwipsLine(255, 1095, 7355, 1095)}}),
            0, 0, 7575, 1935);
  panel->setObjectName(QStringLiteral("picTabs"));

  const QFont heading = SansSerif(9.75, true);
  const QFont side_button = SansSerif(8.25, true);
  const QFont location = SansSerif(9.75, true, FontWidth::kNarrow);
  const char* original_location = "Original outline location, select via the button to the left.";

  AddLabel(*panel, "lblCaption", "Select Outlines for Comparison", {600, 120, 6255, 255}, heading)
      ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QPushButton* original =
      AddButton(*panel, "cmdOriginal", QStringLiteral("&Original"), {120, 480, 1215, 495},
                [&dialog] { dialog.cmdOriginal_Click(); });
  original->setFont(side_button);
  original->setToolTip(QStringLiteral("Select the original (left side) outline for comparison."));
  // Index 0 is the original side and 1 the modified one; SetLocationLines picks its labels by the
  // same numbers.
  app_db_lines_[0] = AddLocationLine(*panel, "lblAppDb1", "Choose Original", {1440, 480, 6015, 255},
                                     location, original_location);
  server_lines_[0] = AddLocationLine(*panel, "lblServer1", "", {1440, 720, 6015, 255}, location,
                                     original_location);
  // The modified row repeats the original one 720 twips lower (480 becomes 1200), the same
  // distance as between the two rules, so the rows and rules have to be moved together.
  QPushButton* modified =
      AddButton(*panel, "cmdModified", QStringLiteral("&Modified"), {120, 1200, 1215, 495},
                [&dialog] { dialog.cmdModified_Click(); });
  modified->setFont(side_button);
  modified->setToolTip(QStringLiteral("Select the modified (right side) outline for comparison."));
  app_db_lines_[1] = AddLocationLine(*panel, "lblAppDb2", "Choose Modified",
                                     {1440, 1200, 6015, 255}, location, nullptr);
  server_lines_[1] =
      AddLocationLine(*panel, "lblServer2", "", {1440, 1440, 6015, 255}, location, nullptr);

  const OkCancel buttons = ConnectForm(dialog_, dialog, {2160, 2160, 1260, 465},
                                       {4200, 2160, 1260, 465}, SansSerif(9.75));
  ok_ = buttons.ok;
  // Alt+O is the original side's.
  ok_->setText(QStringLiteral("O&K"));

  // Fills the bottom edge of the form: 2805 + 315 gives its height of 3120, and the width is the
  // form's 7620. A change of the form's size has to be carried over here.
  auto* status_bar = Place(new QStatusBar(&dialog_), 0, 2805, 7620, 315);
  status_bar->setObjectName(QStringLiteral("sbMain"));
  status_bar->setSizeGripEnabled(false);
  status_ = new QLabel(status_bar);
  status_->setObjectName(QStringLiteral("Status"));
  status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // The stretch factor of 1 lets the label take the full width of the bar.
  status_bar->addWidget(status_, 1);

  // Created stopped: setting the interval does not start it. Once started by RestartStatusTimer it
  // repeats until it is stopped, as it is not made single-shot.
  timer_ = new QTimer(&dialog_);
  timer_->setObjectName(QStringLiteral("tmrMain"));
  timer_->setInterval(kStatusClearMilliseconds);
  // RunEventHandler keeps an exception from the tick out of Qt's event loop.
  QObject::connect(timer_, &QTimer::timeout, &dialog_,
                   [&dialog] { RunEventHandler([&dialog] { dialog.tmrMain_Timer(); }); });

  SetTabOrder({original, modified, buttons.ok, buttons.cancel});
  dialog_.SetFirstField(original);
}

// A side outside the stored lines makes at() throw std::out_of_range; a negative one becomes a
// huge index in the cast and throws as well.
void CompareForm::SetLocationLines(int side, const std::string& first, const std::string& second) {
  app_db_lines_.at(static_cast<size_t>(side))->SetFullText(ToQString(first));
  server_lines_.at(static_cast<size_t>(side))->SetFullText(ToQString(second));
}

// The wait counts from the latest call: with 5000 ms, a second call after 3 seconds moves the tick
// to 8 seconds after the first, so a newer text gets its full time.
void CompareForm::RestartStatusTimer(int milliseconds) {
  timer_->stop();
  timer_->setInterval(milliseconds);
  timer_->start();
}

}  // namespace dialogs
