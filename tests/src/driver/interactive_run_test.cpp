// The interactive run with stand-ins for the dialogs and the desktop: the
// report window's states in their order, the progress around the comparison,
// the wait for the window, and the message box of a run without a report.
#include "src/driver/interactive_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "src/driver/program.h"
#include "src/driver/run_state.h"
#include "tests/src/common/recording_screen.h"
#include "tests/src/driver/driver_sandbox.h"

namespace {

using Log = std::vector<std::string>;

// Writes down what the run asks of the report window; the user cancels the
// Save As dialog. With `fail_at_row`, writing that row of a sheet fails, as
// an error in a pass would.
class RecordingWindow : public sheet::ApplicationWindow {
 public:
  // The log belongs to the StandInMode that makes the window, and the dialogs and the progress
  // write to it too, so a test can check the order of events across all of them. A `fail_at_row`
  // of 0 turns the failure off.
  RecordingWindow(Log& log, int fail_at_row) : log_(log), fail_at_row_(fail_at_row) {}
  void SetState(int state) override {
    // A state that is neither minimized nor maximized is written down as "normal", whatever its
    // number.
    log_.push_back(state == sheet::kWindowMinimized   ? "minimized"
                   : state == sheet::kWindowMaximized ? "maximized"
                                                      : "normal");
  }
  void SetVisible(bool visible) override { log_.push_back(visible ? "shown" : "hidden"); }
  void BringToFront() override { log_.push_back("to front"); }
  std::optional<std::string> AskSaveAsPath(const std::string& proposed_name) override {
    log_.push_back("save as " + proposed_name);
    // An empty optional is the cancelled dialog: the name the run proposed is in the log, but the
    // run gets no path to save to.
    return std::nullopt;
  }
  void WorkbookChanged(const sheet::Workbook& workbook) override {
    // The test for a positive row comes first because 0 means no failure; without it, a last used
    // row of 0 or more would count as reaching the limit. With 2, the first change reported while
    // the active sheet's last used row is 2 or beyond throws.
    if (fail_at_row_ > 0 && workbook.ActiveSheet().LastUsedRow() >= fail_at_row_) {
      throw sheet::SheetError("the sheet cannot take another row");
    }
  }
  void WaitUntilClosed() override { log_.push_back("wait until closed"); }
  void Announce(const std::string& text) override { log_.push_back("announce " + text); }

 private:
  // A reference to StandInMode::log, so the window handed out by MakeSpreadsheetWindow must not be
  // used after its mode is gone.
  Log& log_;
  int fail_at_row_;
};

// The dialogs' part: the user "chose" two outline files. The desktop's part:
// the window above, and the comparison run where the progress is shown.
class StandInMode : public driver::InteractiveMode,
                    driver::InteractiveAcquisition,
                    driver::ReportDesktop {
 public:
  StandInMode(std::string original, std::string modified, int fail_at_row)
      : original_(std::move(original)), modified_(std::move(modified)), fail_at_row_(fail_at_row) {}

  driver::SessionHolder& Session() override { return session_; }
  // The mode is its own acquisition and its own desktop. Those two bases are inherited privately,
  // so the conversion works inside this class, and other code gets at them through Acquisition()
  // and Desktop().
  driver::InteractiveAcquisition& Acquisition() override { return *this; }
  driver::ReportDesktop* Desktop() override { return this; }

  // The user chooses the outlines once; when the run fails, Compare Outlines
  // comes back and the user cancels it.
  bool AcquireOutlines(driver::RunState& run, driver::RunServices& services) override {
    log.push_back("outlines chosen");
    // The count goes up before the test, so the first call (1) fills in the run and the second (2)
    // is the user's cancel. Both calls have already logged "outlines chosen", which is why that
    // entry stands twice in the log of a run that failed.
    if (++choices > 1) return false;
    // The run takes its handles from the session the services carry, so this has to happen before
    // the comparison opens an outline with them.
    run.hInst = services.session.InstanceHandle();
    run.hLocalCtx = services.session.LocalContext();
    // The spec and the file are the same path here, as the tests choose outline files on disk and
    // not databases on a server.
    run.OriginalSpec = run.OriginalFile = original_;
    run.ModifiedSpec = run.ModifiedFile = modified_;
    run.Interactive = true;
    return true;
  }
  void CloseDialogs() override { log.push_back("dialogs closed"); }

  std::unique_ptr<sheet::ApplicationWindow> MakeSpreadsheetWindow() override {
    return std::make_unique<RecordingWindow>(log, fail_at_row_);
  }
  // The comparison runs on the caller's thread, between the two log entries, so what the window
  // logs meanwhile falls between them. "progress ended" is written when the comparison returns; an
  // exception leaving it would skip that entry, so the expected logs also show that a failed
  // comparison comes back normally.
  void RunShowingProgress(common::RunProgress& progress,
                          const std::function<void()>& comparison) override {
    log.push_back("progress shown");
    progress_shown = &progress;
    // The stop is requested before the comparison begins, so the cancelled run does not depend on
    // how fast the outlines are compared.
    if (cancel_at_once) progress.RequestStop();
    comparison();
    log.push_back("progress ended");
  }

  Log log;
  // Stays null until RunShowingProgress is called, so a test can tell that the run passed its
  // progress on. It points into the run's own data and is compared with null, not followed, after
  // the run.
  const common::RunProgress* progress_shown = nullptr;
  bool cancel_at_once = false;
  int choices = 0;

 private:
  driver::SessionHolder session_;
  std::string original_;
  std::string modified_;
  int fail_at_row_;
};

// What a batch run of the same outlines writes on standard error, without
// the program's name.
std::string BatchFailureLine(const std::string& original, const std::string& modified,
                             const std::string& report) {
  std::ostringstream out, err;
  // The batch run must fail with exit code 1, or there would be no line to compare with. Its
  // output goes to local streams and leaves the fixture's `err_` alone.
  EXPECT_EQ(driver::RunProgram({"-1", original, "-2", modified, "-o", report}, out, err), 1);
  std::string line = err.str();
  const std::string prefix = "outline-delta: ";
  EXPECT_TRUE(line.starts_with(prefix)) << line;
  // Takes off the program's name and then the line end: "outline-delta: the sheet is full\n" would
  // become "the sheet is full".
  line = line.substr(prefix.size());
  if (line.ends_with('\n')) line.pop_back();
  return line;
}

// The message box begins with a capital where standard error does not: "the comparison" becomes
// "The comparison". The text must not be empty, as its first character is replaced. The cast to
// unsigned char is needed because std::toupper is undefined for negative values, which a plain
// char can hold.
std::string AsSentence(std::string line) {
  line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
  return line;
}

class InteractiveRunTest : public testing::Test {
 protected:
  int Run(StandInMode& mode) {
    // The guard has to be a named variable: it then lasts until RunInteractive has returned, while
    // an unnamed temporary would end with its own statement.
    const ScreenInUse in_use(screen_);
    return driver::RunInteractive(mode, err_);
  }
  // Picks the message boxes out of the screen's events, in their order, each with its "box "
  // prefix, number, title and text, so that a test compares all of these at once.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (const std::string& event : screen_.events) {
      if (event.starts_with("box ")) boxes.push_back(event);
    }
    return boxes;
  }

  DriverSandbox sandbox_;
  RecordingScreen screen_;
  std::ostringstream err_;
};

TEST_F(InteractiveRunTest, ShowsTheReportAndWaitsForItsWindow) {
  StandInMode mode(DataFile("original.otl"), DataFile("modified.otl"), 0);
  EXPECT_EQ(Run(mode), 0);
  const std::string proposed =
      sandbox_.Dir() / "home/modified.otl_changes.xlsx";  // no client folder: the home folder
  // The Save As dialog is cancelled, yet the window is still maximized and waited for. The wait
  // comes after the dialogs are closed.
  EXPECT_EQ(mode.log, (Log{"outlines chosen", "minimized", "shown", "progress shown",
                           "progress ended", "normal", "to front", "save as " + proposed,
                           "maximized", "dialogs closed", "wait until closed"}));
  EXPECT_NE(mode.progress_shown, nullptr);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_EQ(err_.str(), "");
}

TEST_F(InteractiveRunTest, ARunWithoutItsReportSaysWhyInAMessageBoxAsABatchRunWould) {
  const struct {
    const char* name;
    std::string original;
    std::string modified;
  } cases[] = {
      {"invalid modified outline", DataFile("original.otl"), DataFile("invalid.otl")},
      {"original without dimensions", DataFile("no_dimensions.otl"), DataFile("modified.otl")},
  };
  for (const auto& c : cases) {
    // The expected text comes from a real batch run of the same two outlines, so the test holds
    // the two ways of running to the same words without fixing those words here.
    const std::string line =
        BatchFailureLine(c.original, c.modified, sandbox_.Dir() / "batch.xlsx");
    StandInMode mode(c.original, c.modified, 0);
    // The cases share one fixture, so the events and the error text of the case before have to be
    // emptied first.
    screen_.events.clear();
    err_.str("");
    EXPECT_EQ(Run(mode), 0) << c.name << ": the user cancelled when asked again";
    EXPECT_EQ(Boxes(), std::vector<std::string>{"box 16 [Outline Delta] " + AsSentence(line)})
        << c.name;
    EXPECT_EQ(err_.str(), "outline-delta: " + line + "\n") << c.name;
    EXPECT_EQ(mode.log, (Log{"outlines chosen", "minimized", "shown", "progress shown",
                             "progress ended", "hidden", "outlines chosen", "dialogs closed"}))
        << c.name
        << ": no report offered, the window gone before the box, then Compare Outlines again "
           "with the dialogs kept";
  }
}

TEST_F(InteractiveRunTest, APassEndedByAnErrorOffersNoReport) {
  // With 2 as the failing row, the window throws a SheetError while the report is being filled.
  // Its text, "the sheet cannot take another row", has to come back at the end of both the box and
  // the error line.
  StandInMode mode(DataFile("original.otl"), DataFile("modified.otl"), 2);
  EXPECT_EQ(Run(mode), 0);
  EXPECT_EQ(mode.choices, 2) << "Compare Outlines came back";
  const std::vector<std::string> boxes = Boxes();
  // Ends the test here on a wrong count, as the next check reads the first box.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "box 16 [Outline Delta] The comparison of the original outline stopped: the sheet "
            "cannot take another row");
  EXPECT_EQ(err_.str(),
            "outline-delta: the comparison of the original outline stopped: the sheet cannot take "
            "another row\n");
  // In a successful run the window is maximized after the Save As dialog, so no such entry means
  // the report was not offered.
  EXPECT_EQ(std::count(mode.log.begin(), mode.log.end(), "maximized"), 0);
}

TEST_F(InteractiveRunTest, CancelWhileTheReportIsMadeEndsTheRunWithNothingSaved) {
  StandInMode mode(DataFile("original.otl"), DataFile("modified.otl"), 0);
  mode.cancel_at_once = true;
  EXPECT_EQ(Run(mode), 0);
  EXPECT_EQ(mode.log, (Log{"outlines chosen", "minimized", "shown", "progress shown",
                           "progress ended", "dialogs closed", "hidden"}))
      << "no Save As, no wait for the window, and Compare Outlines does not come back";
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_EQ(err_.str(), "");
  // Searches the whole sandbox and not one folder, because the name proposed in Save As lies in
  // its home folder, below the top.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox_.Dir().Path())) {
    EXPECT_NE(entry.path().extension(), ".xlsx") << entry.path() << ": nothing is saved";
  }
}

TEST_F(InteractiveRunTest, AReportCutAtTheRowLimitIsAnnouncedInTheWindow) {
  // One row more than the limit allows: every member of D is missing from
  // the modified outline.
  std::string original = "<outline>\n<dimension name=\"D\">\n";
  for (int i = 1; i <= 1'048'571; ++i)
    original += "<member name=\"M" + std::to_string(i) + "\"/>\n";
  original += "</dimension>\n</outline>\n";
  // D is in both outlines and only its members differ, so the rows that overflow the sheet all
  // come from members.
  StandInMode mode(
      sandbox_.Dir().Write("original.otl", original),
      sandbox_.Dir().Write("modified.otl", "<outline>\n<dimension name=\"D\"/>\n</outline>\n"), 0);
  EXPECT_EQ(Run(mode), 0);
  const Log announced = [&] {
    Log texts;
    for (const std::string& event : mode.log) {
      if (event.starts_with("announce ")) texts.push_back(event);
    }
    return texts;
  }();
  // Exactly one announcement is expected, and the checks below need it, so anything else ends the
  // test here.
  ASSERT_EQ(announced, (Log{"announce Cut short: sheet \"D\" reached the row limit (1,048,570 "
                            "rows); what came after it is missing."}));
  const auto announcement = std::find(mode.log.begin(), mode.log.end(), announced.front());
  // The log grows in the order of the calls, so a smaller distance from its start means an earlier
  // event.
  EXPECT_LT(announcement - mode.log.begin(),
            std::find(mode.log.begin(), mode.log.end(), "maximized") - mode.log.begin())
      << "said before the report is offered";
}

}  // namespace
