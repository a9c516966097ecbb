// The Save As dialog under Qt's offscreen platform: the user types the name
// of a folder, and the dialog lists what is in it without opening any file
// there to learn its type (a file under /proc may block any read for ever).
#include "platform/sheet/qt/save_as_dialog.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QTreeView>
#include <string>
#include <vector>

#include "tests/support/opened_files.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/temporary_folder.h"

namespace {

TEST(SaveAsDialogTest, AFolderTypedInListsItsFilesWithoutReadingThem) {
  test_support::TemporaryFolder folder;
  // Without an ending that names its type, so that only its content could.
  folder.Write("inside/report", "%PDF-1.4\n");
  folder.Write("inside/notes.txt", "notes");
  const std::string inside = folder / "inside";
  test_support::OpenedFiles opened(inside);
  QWidget parent;
  ModalScript script;
  script.When("Save As", [&](QWidget& dialog) {
    auto& name = Control<QLineEdit>(dialog, "fileNameEdit");
    name.setFocus();
    QTest::keyClicks(&name, QString::fromStdString(inside + "/"));
    PressEnter(dialog);
    // The list in detail, with its Type column, and the name completed.
    QTest::mouseClick(&Control<QWidget>(dialog, "detailModeButton"), Qt::LeftButton);
    QTest::keyClicks(&name, "rep");
    QTest::qWait(500);
    EXPECT_EQ(dynamic_cast<QFileDialog&>(dialog).directory().absolutePath().toStdString(), inside);
    PressEsc(dialog);
  });
  EXPECT_EQ(sheet::RunSaveAsDialog(parent, folder / "proposed.xlsx"), std::nullopt);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(opened.Names(), std::vector<std::string>{});
}

}  // namespace
