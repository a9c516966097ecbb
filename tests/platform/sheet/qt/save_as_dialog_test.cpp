// The Save As dialog under Qt's offscreen platform: the user types the name
// of a folder, and the dialog lists what is in it without opening any file
// there to learn its type (a file under /proc may block any read for ever).
#include "platform/sheet/qt/save_as_dialog.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QTreeView>
#include <string>
#include <vector>

#include "tests/support/qt_test_support.h"
#include "tests/support/temporary_folder.h"

namespace {

// The files of one folder that anything opened while this lives.
class OpenedFiles {
 public:
  explicit OpenedFiles(const std::string& folder)
      : descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(descriptor_, 0);
    EXPECT_GE(inotify_add_watch(descriptor_, folder.c_str(), IN_OPEN | IN_ACCESS), 0);
  }
  ~OpenedFiles() { close(descriptor_); }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t length = read(descriptor_, buffer, sizeof buffer);
      if (length <= 0) return names;
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && (event->mask & IN_ISDIR) == 0) names.emplace_back(event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int descriptor_;
};

TEST(SaveAsDialogTest, AFolderTypedInListsItsFilesWithoutReadingThem) {
  test_support::TemporaryFolder folder;
  // Without an ending that names its type, so that only its content could.
  folder.Write("inside/report", "%PDF-1.4\n");
  folder.Write("inside/notes.txt", "notes");
  const std::string inside = folder / "inside";
  OpenedFiles opened(inside);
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
