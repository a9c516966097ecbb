// Each form's controls as the layouts give them: kind, caption, position
// and size (15 twips a pixel), font and tool-tip; the tab order, the
// accelerators and the etched rules.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "src/dialogs/dialog_set.h"
#include "src/dialogs/qt/compare_form.h"
#include "src/dialogs/qt/database_form.h"
#include "src/dialogs/qt/form_factory.h"
#include "src/dialogs/qt/login_form.h"
#include "src/dialogs/qt/password_form.h"
#include "tests/support/qt_test_support.h"

namespace {

// Checks the dialogs' forms against tables of expected controls, then tests by keyboard and pixels
// what a table cannot hold. A form is built from its dialog in a shared set, and ExpectControls
// looks up each row's control by name and compares it with the live widget. Tables are compared
// before the dialog is shown; tab order and Alt keys are tried after ShowActive, since focus needs
// an active window. The last test paints the compare form's panel into an image and probes single
// pixels.
struct Font {
  double points;
  bool bold;
  bool narrow;
};
constexpr Font kFormFont{8.25, false, false};

// One row of a form's table. The position is relative to the control's parent, and a row that
// stops early expects the form's font and an empty tool tip.
struct Expected {
  const char* name;
  const char* kind;
  const char* text;
  int left, top, width, height;  // twips
  Font font = kFormFont;
  const char* tool_tip = "";
};

// Combo boxes, the status bar and plain widgets match none of the casts and yield an empty string,
// which is what their rows carry.
std::string TextOf(QWidget& widget) {
  if (auto* label = qobject_cast<QLabel*>(&widget)) return label->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(&widget)) return button->text().toStdString();
  if (auto* box = qobject_cast<QLineEdit*>(&widget)) return box->text().toStdString();
  return "";
}

void ExpectControls(QWidget& form, const std::vector<Expected>& controls) {
  for (const Expected& c : controls) {
    QWidget& widget = Control(form, c.name);
    // The name comes from the meta-object, so a subclass without Q_OBJECT still answers with its
    // Qt base class, while one that has the macro answers with its own name and fails here.
    EXPECT_STREQ(widget.metaObject()->className(), c.kind) << c.name;
    EXPECT_EQ(TextOf(widget), c.text) << c.name;
    // Twips become whole pixels by integer division: a box at 1650, 480 of 1605 by 345 must lie at
    // 110, 32 and measure 107 by 23. Keep table values multiples of 15, or the remainder is
    // silently dropped.
    EXPECT_EQ(widget.geometry(), QRect(c.left / 15, c.top / 15, c.width / 15, c.height / 15))
        << c.name;
    EXPECT_DOUBLE_EQ(widget.font().pointSizeF(), c.font.points) << c.name;
    EXPECT_EQ(widget.font().bold(), c.font.bold) << c.name;
    EXPECT_EQ(widget.font().stretch() == QFont::Condensed, c.font.narrow) << c.name;
    EXPECT_EQ(widget.toolTip().toStdString(), c.tool_tip) << c.name;
  }
}

class FormLayoutTest : public testing::Test {
 protected:
  dialogs::FormFactory views_;
  // Built from views_, so it must stay declared after it; members are also destroyed in reverse
  // order, which keeps the factory alive until the dialogs are gone.
  dialogs::DialogSet dialogs_{views_};
};

TEST_F(FormLayoutTest, LoginForm) {
  dialogs::LoginForm form(dialogs_.login);
  QDialog& dialog = form.Dialog();
  EXPECT_EQ(dialog.windowTitle(), "OLAP User Login");
  EXPECT_EQ(dialog.size(), QSize(250, 185));
  ExpectControls(dialog, {
                             {"lblLabels(0)", "QLabel", "&User Name:", 360, 495, 1200, 270},
                             {"txtUserName", "QLineEdit", "", 1650, 480, 1605, 345},
                             {"lblLabels(1)", "QLabel", "&Password:", 360, 1125, 1200, 270},
                             {"txtPassword", "QLineEdit", "", 1650, 1110, 1605, 345},
                             {"cmdOK", "QPushButton", "OK", 480, 1980, 1140, 465},
                             {"cmdCancel", "QPushButton", "Cancel", 2100, 1980, 1140, 465},
                         });
  EXPECT_TRUE(Control<QPushButton>(dialog, "cmdOK").isDefault());
  EXPECT_FALSE(Control<QPushButton>(dialog, "cmdCancel").isDefault());

  ShowActive(dialog);
  auto& password = Control<QLineEdit>(dialog, "txtPassword");
  password.setText("abc");
  // displayText gives what the box draws, one mask character for each typed one, while text would
  // still return abc.
  EXPECT_EQ(password.displayText(), "***");
  Control(dialog, "txtUserName").setFocus();
  EXPECT_EQ(TabOrder(),
            (std::vector<std::string>{"txtUserName", "txtPassword", "cmdOK", "cmdCancel"}));
  // A label takes no focus itself: the letter after the ampersand in its caption sends the focus
  // on to its buddy, so Alt+P must land in the password box.
  QTest::keyClick(&dialog, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(FocusName(), "txtPassword");
  QTest::keyClick(&dialog, Qt::Key_U, Qt::AltModifier);
  EXPECT_EQ(FocusName(), "txtUserName");
  dialog.hide();
}

TEST_F(FormLayoutTest, PasswordForm) {
  dialogs::PasswordForm form(dialogs_.confirm_pwd);
  QDialog& dialog = form.Dialog();
  EXPECT_EQ(dialog.windowTitle(), "Login/Change Password");
  EXPECT_EQ(dialog.size(), QSize(312, 260));
  ExpectControls(
      dialog,
      {
          {"Label1", "QLabel",
           "Your Password has expired and needs to be changed.  Please enter a new password "
           "below to connect.",
           480, 360, 3855, 855},
          {"lblLabels(0)", "QLabel", "&New Password:", 480, 1575, 1560, 270},
          {"txtPassword1", "QLineEdit", "", 2130, 1560, 1605, 345},
          {"lblLabels(1)", "QLabel", "&Confirm:", 480, 2205, 1560, 270},
          {"txtPassword2", "QLineEdit", "", 2130, 2190, 1605, 345},
          {"cmdOK", "QPushButton", "OK", 960, 3060, 1140, 465},
          {"cmdCancel", "QPushButton", "Cancel", 2580, 3060, 1140, 465},
      });
  EXPECT_TRUE(Control<QPushButton>(dialog, "cmdOK").isDefault());

  ShowActive(dialog);
  for (const char* box : {"txtPassword1", "txtPassword2"}) {
    Control<QLineEdit>(dialog, box).setText("pw");
    EXPECT_EQ(Control<QLineEdit>(dialog, box).displayText(), "**") << box;
  }
  Control(dialog, "txtPassword1").setFocus();
  EXPECT_EQ(TabOrder(),
            (std::vector<std::string>{"txtPassword1", "txtPassword2", "cmdOK", "cmdCancel"}));
  QTest::keyClick(&dialog, Qt::Key_C, Qt::AltModifier);
  EXPECT_EQ(FocusName(), "txtPassword2");
  QTest::keyClick(&dialog, Qt::Key_N, Qt::AltModifier);
  EXPECT_EQ(FocusName(), "txtPassword1");
  dialog.hide();
}

TEST_F(FormLayoutTest, CompareForm) {
  dialogs::CompareForm form(dialogs_.compare);
  QDialog& dialog = form.Dialog();
  EXPECT_EQ(dialog.windowTitle(), "Compare Outlines");
  EXPECT_EQ(dialog.size(), QSize(508, 208));
  const Font heading{9.75, true, false};
  const Font side_button{8.25, true, false};
  const Font location{9.75, true, true};
  const Font button{9.75, false, false};
  const char* original = "Original outline location, select via the button to the left.";
  // The status bar's row ties in with the dialog's size: it starts at 2805 / 15 = 187 and is 21
  // high, which ends at the 208 pixels checked above, and 7620 / 15 gives the full width of 508.
  ExpectControls(
      dialog,
      {
          {"picTabs", "QWidget", "", 0, 0, 7575, 1935},
          {"lblCaption", "QLabel", "Select Outlines for Comparison", 600, 120, 6255, 255, heading},
          {"cmdOriginal", "QPushButton", "&Original", 120, 480, 1215, 495, side_button,
           "Select the original (left side) outline for comparison."},
          {"lblAppDb1", "QLabel", "Choose Original", 1440, 480, 6015, 255, location, original},
          {"lblServer1", "QLabel", "", 1440, 720, 6015, 255, location, original},
          {"cmdModified", "QPushButton", "&Modified", 120, 1200, 1215, 495, side_button,
           "Select the modified (right side) outline for comparison."},
          {"lblAppDb2", "QLabel", "Choose Modified", 1440, 1200, 6015, 255, location},
          {"lblServer2", "QLabel", "", 1440, 1440, 6015, 255, location},
          {"cmdOK", "QPushButton", "O&K", 2160, 2160, 1260, 465, button},
          {"cmdCancel", "QPushButton", "Cancel", 4200, 2160, 1260, 465, button},
          {"sbMain", "QStatusBar", "", 0, 2805, 7620, 315},
      });
  EXPECT_TRUE(Control<QPushButton>(dialog, "cmdOK").isDefault());
  EXPECT_EQ(Control<QLabel>(dialog, "lblCaption").alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
  auto& status = Control<QLabel>(dialog, "Status");
  EXPECT_EQ(status.parentWidget(), &Control(dialog, "sbMain"));
  // The search goes through all descendants, so a second label nested anywhere in the bar would
  // fail too.
  EXPECT_EQ(Control(dialog, "sbMain").findChildren<QLabel*>().size(), 1) << "one panel";
  auto& timer = Control<QTimer>(dialog, "tmrMain");
  EXPECT_FALSE(timer.isActive());
  EXPECT_EQ(timer.interval(), 5000);

  ShowActive(dialog);
  // Tab passes over disabled buttons, so OK must be enabled before it can appear in the order.
  Control<QPushButton>(dialog, "cmdOK").setEnabled(true);
  Control(dialog, "cmdOriginal").setFocus();
  EXPECT_EQ(TabOrder(),
            (std::vector<std::string>{"cmdOriginal", "cmdModified", "cmdOK", "cmdCancel"}));
  dialog.hide();
}

TEST_F(FormLayoutTest, DatabaseForm) {
  dialogs::DatabaseForm form(dialogs_.database);
  QDialog& dialog = form.Dialog();
  EXPECT_EQ(dialog.size(), QSize(367, 212));
  const Font text{9.75, false, false};
  // The file box shares its place with the two lower lists, at 1590 from the top; geometry can be
  // compared whether or not a control is showing. The "..." button names no font and is held to
  // the form's 8.25 points.
  ExpectControls(dialog, {
                             {"lblServer", "QLabel", "&Server:", 360, 360, 2895, 255, text},
                             {"cboServers", "QComboBox", "", 360, 630, 4695, 360, text},
                             {"lblApp", "QLabel", "&Application:", 360, 1320, 2175, 255, text},
                             {"cboApps", "QComboBox", "", 360, 1590, 2175, 360, text},
                             {"lblDatabase", "QLabel", "&Database:", 2880, 1320, 2175, 255, text},
                             {"cboDbs", "QComboBox", "", 2880, 1590, 2175, 360, text},
                             {"cmdOK", "QPushButton", "OK", 1320, 2400, 1140, 465, text},
                             {"cmdCancel", "QPushButton", "Cancel", 3000, 2400, 1140, 465, text},
                             {"txtFileName", "QLineEdit", "", 360, 1590, 4335, 360, text},
                             {"cbFileOpen", "QPushButton", "...", 4680, 1590, 360, 360},
                         });
  EXPECT_TRUE(Control<QPushButton>(dialog, "cmdOK").isDefault());
  for (const char* list : {"cboServers", "cboApps", "cboDbs"}) {
    EXPECT_TRUE(Control<QComboBox>(dialog, list).isEditable()) << list;
  }

  // Under the lists, above the buttons, only while there is something to say.
  auto& hint = Control<QLabel>(dialog, "lblHint");
  // In pixels the hint runs from 131 to 158, between the lists that end at 130 and the buttons
  // that start at 160.
  EXPECT_EQ(hint.geometry(), QRect(360 / 15, 1965 / 15, 4695 / 15, 405 / 15));
  // The dialog is never shown here, so isVisible would be false throughout; isHidden tells whether
  // the label itself is hidden.
  EXPECT_TRUE(hint.isHidden());
  form.SetListHint("User admin may open no application on srv.");
  EXPECT_FALSE(hint.isHidden());
  EXPECT_EQ(hint.text(), "User admin may open no application on srv.");
  form.SetListHint("");
  EXPECT_TRUE(hint.isHidden());
}

TEST_F(FormLayoutTest, ALongPathShowsItsStartAndWholeInTheToolTip) {
  dialogs::DatabaseForm form(dialogs_.database);
  auto& path_box = Control<QLineEdit>(form.Dialog(), "txtFileName");
  const std::string path =
      "/srv/planning/outlines/quarterly/2026/second-half/regional/north-east/Budget.otl";
  form.SetFileName(path);
  // A line edit puts its cursor at the end when its text is set, which scrolls a long path to its
  // tail, so the form has to move the cursor back.
  EXPECT_EQ(path_box.cursorPosition(), 0) << "the start shows, not only the end";
  EXPECT_EQ(path_box.toolTip().toStdString(), path);
  // Set past the form's own method, so the tool tip has to follow the box's text and not just
  // SetFileName.
  path_box.setText("typed.otl");
  EXPECT_EQ(path_box.toolTip(), "typed.otl");
}

TEST_F(FormLayoutTest, TheCompareFormsEtchedRules) {
  dialogs::CompareForm form(dialogs_.compare);
  QWidget& panel = Control(form.Dialog(), "picTabs");
  panel.setPalette(QPalette(Qt::gray));
  QImage image(panel.size(), QImage::Format_RGB32);
  // Magenta marks what was not painted. DrawChildren alone leaves out the panel's background,
  // which would otherwise cover the marker.
  image.fill(Qt::magenta);
  panel.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  const QColor shadow = panel.palette().color(QPalette::Dark);
  const QColor highlight = panel.palette().color(QPalette::Light);
  ASSERT_NE(shadow, highlight);
  // Each rule is a dark row with a light one beneath, shifted a pixel right. For the upper rule
  // the dark row 24 runs from x 16 to 487 and the light row 25 from 17 to 489, so 15 and 488 on
  // the first and 490 on the second must still be magenta, as must the rows 23 and 26.
  const struct {
    int x, y;
    QColor color;
  } points[] = {
      {16, 24, shadow},      {250, 24, shadow},      {487, 24, shadow},      {17, 25, highlight},
      {250, 25, highlight},  {489, 25, highlight},   {16, 72, shadow},       {250, 72, shadow},
      {488, 72, shadow},     {17, 73, highlight},    {250, 73, highlight},   {490, 73, highlight},
      {20, 23, Qt::magenta}, {20, 26, Qt::magenta},  {20, 71, Qt::magenta},  {20, 74, Qt::magenta},
      {15, 24, Qt::magenta}, {488, 24, Qt::magenta}, {490, 25, Qt::magenta}, {491, 73, Qt::magenta},
  };
  for (const auto& p : points) {
    EXPECT_EQ(image.pixelColor(p.x, p.y), p.color) << p.x << "," << p.y;
  }
}

}  // namespace
