// Texts longer than the label: cut in the middle, whole in the tool tip, and
// shown whole again once there is room.
#include "src/dialogs/qt/elided_label.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "src/dialogs/dialog_set.h"
#include "src/dialogs/qt/compare_form.h"
#include "src/dialogs/qt/form_factory.h"
#include "tests/support/qt_test_support.h"

namespace {

// Checks a label that shortens its text to fit and keeps the whole text in the tool tip while it
// is cut, returning to the tool tip it was made with once the text fits. The first two tests size
// the label by hand and set its text; the last goes through the compare form, where two paths that
// differ only in the file name must stay distinguishable.
const QString kOwnToolTip = "Where the outline comes from.";
const QString kFolder = "Path: /srv/planning/outlines/quarterly/2026/second-half/regional/";

TEST(ElidedLabelTest, ALongTextIsCutInTheMiddleAndWholeInTheToolTip) {
  const struct {
    const char* name;
    QString text;
    bool cut;
  } cases[] = {
      {"short", "Path: /a.otl", false},
      {"empty", "", false},
      {"a path deep in a long folder", kFolder + "Budget.otl", true},
  };
  for (const auto& c : cases) {
    dialogs::ElidedLabel label(nullptr, kOwnToolTip);
    label.resize(200, 20);
    label.SetFullText(c.text);
    EXPECT_EQ(label.FullText(), c.text) << c.name;
    if (!c.cut) {
      EXPECT_EQ(label.text(), c.text) << c.name;
      EXPECT_EQ(label.toolTip(), kOwnToolTip) << c.name;
      continue;
    }
    EXPECT_NE(label.text(), c.text) << c.name;
    EXPECT_TRUE(label.text().contains(QChar(0x2026))) << c.name;
    EXPECT_TRUE(label.text().startsWith("Path: /")) << c.name << ": the start shows";
    EXPECT_TRUE(label.text().endsWith("Budget.otl")) << c.name << ": the file's name shows";
    // The cut text is measured in the label's own font against the space inside its margins, so a
    // cut that is still too wide fails even when both ends look right.
    EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.contentsRect().width());
    EXPECT_EQ(label.toolTip(), c.text) << c.name;
  }
}

TEST(ElidedLabelTest, RoomMadeShowsTheWholeTextAgain) {
  dialogs::ElidedLabel label(nullptr, kOwnToolTip);
  // Qt tells a hidden widget of its new size only once it is shown.
  label.show();
  label.resize(150, 20);
  const QString path = kFolder + "Budget.otl";
  label.SetFullText(path);
  // The text has to be cut at 150 pixels first, or the checks after the resize would pass without
  // the label ever restoring anything.
  ASSERT_NE(label.text(), path);
  label.resize(label.fontMetrics().horizontalAdvance(path) + 20, 20);
  EXPECT_EQ(label.text(), path);
  EXPECT_EQ(label.toolTip(), kOwnToolTip);
}

TEST(ElidedLabelTest, TwoFilesOfOneLongFolderLookDifferentInCompareOutlines) {
  dialogs::FormFactory views;
  dialogs::DialogSet dialogs{views};
  dialogs::CompareForm form(dialogs.compare);
  // The folder goes in twice so that the path overflows the form's wider location label.
  form.SetLocationLines(0, "Client Outline", (kFolder + kFolder + "Budget.otl").toStdString());
  form.SetLocationLines(1, "Client Outline", (kFolder + kFolder + "Forecast.otl").toStdString());
  auto& original = Control<QLabel>(form.Dialog(), "lblServer1");
  auto& modified = Control<QLabel>(form.Dialog(), "lblServer2");
  EXPECT_TRUE(original.text().contains(QChar(0x2026)));
  EXPECT_NE(original.text(), modified.text());
  EXPECT_TRUE(modified.text().endsWith("Forecast.otl"));
  EXPECT_EQ(modified.toolTip(), kFolder + kFolder + "Forecast.otl");
  EXPECT_EQ(original.toolTip(), kFolder + kFolder + "Budget.otl");
}

}  // namespace
