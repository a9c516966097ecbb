/*
 * Plays a user's way through Compare Outlines, the database choice and the login, and checks what
 * AcquireOutlines then leaves in the RunState, on the screen and in the private folder. A test
 * first queues steps in ScriptedViews, then calls Acquire, which brings up the dialogs and so
 * plays the steps. A step of Compare Outlines queues the database choices itself, just before the
 * click that needs them. The catalogs, the clock now_ and the faults set through the test seam
 * decide which logins and fetches succeed.
 */
#include "src/dialogs/interactive_dialogs.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/desktop/private_folder.h"
#include "platform/olap/olap_test_seam.h"
#include "src/driver/outline_descriptor.h"
#include "tests/src/common/recording_screen.h"
#include "tests/src/dialogs/dialogs_sandbox.h"
#include "tests/src/dialogs/scripted_views.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;

bool Exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

class InteractiveDialogsTest : public testing::Test {
 protected:
  // Plan gives Basic.otl and Next gives Revised.otl, so the two sides differ in content and a
  // fetch into the wrong side's file shows up when contents are compared. original_file_ is a copy
  // outside the catalogs.
  void SetUp() override {
    sandbox_.AddServer("srv");
    sandbox_.AddServer("srv2");
    sandbox_.SetLoginSection({"Server1 = srv", "Server2 = srv2", std::string("User = ") + kUser});
    original_file_ = sandbox_.Dir().Write("plans/Basic.otl",
                                          test_support::FileContent(sandbox_.OutlineOf("Plan")));
  }

  // The user chooses both sides in the Compare Outlines dialog, then presses
  // OK, `later` after the choice.
  void Choose(ScriptedDatabaseView::Step original, ScriptedDatabaseView::Step modified,
              std::chrono::system_clock::duration later = {}) {
    // The step runs after Choose has returned, inside Acquire, so it captures the two choices and
    // `later` by copy; now_ is reached through `this`. Moving now_ between the last choice and OK
    // ages the login while the dialog stands open.
    views_.Then([=, this](ScriptedCompareView& view) {
      views_.Then(original);
      view.dialog.cmdOriginal_Click();
      views_.Then(modified);
      view.dialog.cmdModified_Click();
      now_ += later;
      view.dialog.cmdOK_Click();
    });
  }
  void LogInWhenAsked(int times = 1) {
    for (int i = 0; i < times; ++i) views_.Then(EnterLogin(kUser, kPassword));
  }

  // After a failure Compare Outlines comes back with the choices of both
  // sides; the user cancels it.
  void CancelWhenAskedAgain(const std::string& original_line, const std::string& modified_line) {
    // Each pair in lines holds the outline and where it comes from: after choosing Sales.Next on
    // srv the pair reads "Sales:Next" and "On: srv"; for a file the second part is "Path: " and
    // the file's path. Index 0 is the original side.
    views_.Then([=](ScriptedCompareView& view) {
      EXPECT_EQ(view.lines[0].second, original_line);
      EXPECT_EQ(view.lines[1].second, modified_line);
      EXPECT_TRUE(view.ok_enabled);
      view.dialog.cmdCancel_Click();
    });
  }

  // False means that the user gave up at Compare Outlines; a failure alone brings the dialog back
  // inside the same call.
  bool Acquire() {
    driver::RunServices services{interactive_.Session(), files_, &interactive_.Acquisition()};
    return interactive_.Acquisition().AcquireOutlines(run_, services);
  }

  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (const std::string& event : screen_.events) {
      if (event.starts_with("box ")) boxes.push_back(event);
    }
    return boxes;
  }

  void LeaveStaleOutlines() {
    // The folder has to be there before the two files are put in it as if an earlier run had left
    // them; a failed fetch must not leave one that could be taken for the fetched outline.
    desktop::PreparePrivateFolder(sandbox_.PrivateFolder());
    for (int side : {1, 2}) {
      sandbox_.Dir().Write("cache/outline-delta/Outline" + std::to_string(side) + ".otl", "stale");
    }
  }

  DialogsSandbox sandbox_;
  std::string original_file_;
  RecordingScreen screen_;
  ScriptedViews views_;
  std::chrono::system_clock::time_point now_ = std::chrono::system_clock::now();
  // Takes views_, screen_ and a clock over now_, so it stays below them: members are built in this
  // order and destroyed in reverse. The lambda reads now_ at each call, so a test moves time by
  // changing now_.
  dialogs::InteractiveDialogs interactive_{views_, screen_, [this] { return now_; }};
  driver::TemporaryOutlines files_{milliseconds(100)};
  driver::RunState run_;
};

TEST_F(InteractiveDialogsTest, CancelFetchesNothing) {
  views_.Then(PressCancel<ScriptedCompareView>());
  EXPECT_FALSE(Acquire());
  EXPECT_FALSE(run_.Interactive);
  EXPECT_EQ(run_.hInst, 0u);
  EXPECT_FALSE(Exists(sandbox_.PrivateFolder()));
}

TEST_F(InteractiveDialogsTest, TwoOutlineFilesAreUsedWhereTheyLie) {
  // Written in capitals, .OTL has to count as the extension .otl.
  const std::string modified = sandbox_.Dir().Write(
      "plans/Revised.OTL", test_support::FileContent(sandbox_.OutlineOf("Next")));
  Choose(ChooseFile(original_file_), ChooseFile(modified));
  // A value the test can recognise: had the run set LastStatus to OLAP_OK without a fetch, the 7
  // would be gone.
  run_.LastStatus = 7;
  ASSERT_TRUE(Acquire());
  EXPECT_TRUE(run_.Interactive);
  EXPECT_EQ(run_.OriginalSpec, original_file_);
  EXPECT_EQ(run_.OriginalFile, original_file_);
  EXPECT_EQ(run_.ModifiedSpec, modified);
  EXPECT_EQ(run_.ModifiedFile, modified);
  EXPECT_EQ(run_.LastStatus, 7) << "nothing fetched, the status left as it was";
  EXPECT_NE(run_.hInst, 0u);
  EXPECT_EQ(run_.hLocalCtx, interactive_.Session().LocalContext());
  EXPECT_FALSE(Exists(sandbox_.PrivateFolder()));
}

TEST_F(InteractiveDialogsTest, AServerOutlineIsFetchedIntoItsTemporaryFile) {
  LogInWhenAsked();
  Choose(ChooseFile(original_file_), ChooseDatabase("srv", "Sales", "Next"));
  ASSERT_TRUE(Acquire());
  EXPECT_EQ(run_.OriginalSpec, original_file_);
  EXPECT_EQ(run_.ModifiedSpec, "srv:Sales.Next");
  EXPECT_TRUE(std::filesystem::equivalent(run_.ModifiedFile, sandbox_.TemporaryOutline(2)));
  EXPECT_EQ(test_support::FileContent(run_.ModifiedFile),
            test_support::FileContent(sandbox_.OutlineOf("Next")));
  EXPECT_EQ(run_.LastStatus, OLAP_OK);
  EXPECT_TRUE(run_.Interactive);
  EXPECT_TRUE(views_.ScriptsPlayed());
}

TEST_F(InteractiveDialogsTest, TwoServersAreLoggedInToAgainEachForItsOwnFetch) {
  // Choosing from srv2 ends the login to srv, so the fetch must log in to srv again and then to
  // srv2. At 5 minutes the remembered password still serves, and the login at the first choice is
  // the only one asked for. At 16 minutes, past the limit of 15, srv's fetch asks a second time,
  // and that fresh password then serves srv2: 2 in all.
  const struct {
    std::chrono::system_clock::duration later;
    int logins;
  } cases[] = {{minutes(5), 1}, {minutes(16), 2}};
  for (const auto& c : cases) {
    // New dialogs for each case, as a login or password remembered from the case before would
    // change the count.
    dialogs::InteractiveDialogs interactive(views_, screen_, [this] { return now_; });
    LogInWhenAsked(c.logins);
    Choose(ChooseDatabase("srv", "Sales", "Plan"), ChooseDatabase("srv2", "Sales", "Next"),
           c.later);
    driver::RunState run;
    driver::RunServices services{interactive.Session(), files_, &interactive.Acquisition()};
    ASSERT_TRUE(interactive.Acquisition().AcquireOutlines(run, services));
    EXPECT_EQ(run.OriginalSpec, "srv:Sales.Plan");
    EXPECT_EQ(run.ModifiedSpec, "srv2:Sales.Next");
    EXPECT_EQ(test_support::FileContent(run.OriginalFile),
              test_support::FileContent(sandbox_.OutlineOf("Plan")));
    EXPECT_EQ(test_support::FileContent(run.ModifiedFile),
              test_support::FileContent(sandbox_.OutlineOf("Next")));
    EXPECT_TRUE(views_.ScriptsPlayed()) << c.logins << " logins";
    files_.Release();
  }
}

TEST_F(InteractiveDialogsTest, TheRunGetsTheClientApiThatALoginStartedAgain) {
  LogInWhenAsked();
  views_.Then([&](ScriptedCompareView& view) {
    views_.Then(ChooseDatabase("srv", "Sales", "Plan"));
    view.dialog.cmdOriginal_Click();
    views_.Then(ChooseDatabase("srv2", "Sales", "Next"));
    view.dialog.cmdModified_Click();
    // srv is logged in to again for its fetch, and asks for a restart.
    OlapTestFailNthCall("OlapLogin", 1, OLAP_STATUS_REINITIALIZE);
    view.dialog.cmdOK_Click();
  });
  ASSERT_TRUE(Acquire());
  EXPECT_EQ(run_.hInst, interactive_.Session().InstanceHandle());
  EXPECT_EQ(run_.hLocalCtx, interactive_.Session().LocalContext());
  // Equal handles could both be stale; opening the fetched file with the run's context shows that
  // it really works.
  const OlapObjectDescriptor descriptor =
      driver::FillObjectDescriptor(run_.hLocalCtx, run_.OriginalFile);
  OlapHandle outline = 0;
  EXPECT_EQ(OlapOtlOpenOutline(run_.hLocalCtx, &descriptor, 0, 0, &outline), OLAP_OK)
      << OlapGetLastMessage();
  OlapOtlCloseOutline(outline);
}

TEST_F(InteractiveDialogsTest, AFailedFetchSaysWhichSideAndWhyThenCompareOutlinesComesBack) {
  const struct {
    // Counts the calls of OlapGetObject: with 1 the original side fails at once, with 2 the
    // original has been fetched when the modified side fails. In both cases the stale Outline2.otl
    // must be gone by the time the dialog returns.
    int failing_fetch;
    const char* message;
    bool original_fetched;
  } cases[] = {
      {1, "Cannot fetch the original outline srv:Sales.Plan: ", false},
      {2, "Cannot fetch the modified outline srv:Sales.Next: ", true},
  };
  for (const auto& c : cases) {
    dialogs::InteractiveDialogs interactive(views_, screen_, [this] { return now_; });
    LeaveStaleOutlines();
    LogInWhenAsked();
    Choose(ChooseDatabase("srv", "Sales", "Plan"), ChooseDatabase("srv", "Sales", "Next"));
    OlapTestFailNthCall("OlapGetObject", c.failing_fetch, OLAP_STATUS_ACCESS_DENIED);
    // screen_ outlives the case, so its earlier boxes would spoil the count of one box below.
    screen_.events.clear();
    // Asked again, the user presses OK once more: the fetch now succeeds,
    // without another login.
    views_.Then([&](ScriptedCompareView& view) {
      EXPECT_EQ(view.lines[0].first, "Sales:Plan");
      EXPECT_EQ(view.lines[1].first, "Sales:Next");
      EXPECT_EQ(Exists(sandbox_.TemporaryOutline(1)), c.original_fetched);
      EXPECT_FALSE(Exists(sandbox_.TemporaryOutline(2))) << "no stale outline is left";
      OlapTestClearFaults();
      view.dialog.cmdOK_Click();
    });
    driver::RunState run;
    driver::RunServices services{interactive.Session(), files_, &interactive.Acquisition()};
    // One call covers both attempts: the failure is shown in a box, the dialog returns, and the
    // second OK ends the call with true.
    EXPECT_TRUE(interactive.Acquisition().AcquireOutlines(run, services));
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].starts_with(std::string("box 16 [Outline Delta] ") + c.message))
        << boxes[0];
    EXPECT_EQ(run.failure_message, "") << "told, and chosen again";
    EXPECT_EQ(run.LastStatus, OLAP_OK);
    EXPECT_EQ(test_support::FileContent(run.ModifiedFile),
              test_support::FileContent(sandbox_.OutlineOf("Next")));
    EXPECT_TRUE(run.Interactive);
    EXPECT_TRUE(views_.ScriptsPlayed());
    OlapTestClearFaults();
    files_.Release();
  }
}

TEST_F(InteractiveDialogsTest, AChosenFileThatIsNoOutlineFileIsRefusedBeforeAnyFetch) {
  const std::string notes = sandbox_.Dir().Write("plans/notes.txt", "not an outline");
  LogInWhenAsked();
  views_.Then([&](ScriptedCompareView& view) {
    views_.Then(ChooseDatabase("srv", "Sales", "Plan"));
    view.dialog.cmdOriginal_Click();
    views_.Then(ChooseFile(notes));
    view.dialog.cmdModified_Click();
    // Both sides are checked before the first fetch, so even the original, a valid choice on srv,
    // is not fetched.
    view.dialog.cmdOK_Click();
  });
  CancelWhenAskedAgain("On: srv", "Path: " + notes);
  EXPECT_FALSE(Acquire());
  EXPECT_EQ(Boxes(), std::vector<std::string>{"box 16 [Outline Delta] The modified outline " +
                                              notes + " is not an outline file (*.otl)."});
  EXPECT_FALSE(Exists(sandbox_.PrivateFolder())) << "nothing was fetched";
}

TEST_F(InteractiveDialogsTest, ASideChosenAgainWithoutFileIsRefused) {
  LogInWhenAsked();
  views_.Then([&](ScriptedCompareView& view) {
    views_.Then(ChooseFile(original_file_));
    view.dialog.cmdOriginal_Click();
    views_.Then(ChooseDatabase("srv", "Sales", "Next"));
    view.dialog.cmdModified_Click();
    // This empty choice replaces Sales.Next on the modified side although the display does not
    // change, so OK must refuse it rather than fetch the earlier outline.
    views_.Then(ChooseFile(""));
    view.dialog.cmdModified_Click();
    EXPECT_TRUE(view.ok_enabled) << "the lines still show the earlier choice";
    view.dialog.cmdOK_Click();
  });
  CancelWhenAskedAgain("Path: " + original_file_, "On: srv");
  EXPECT_FALSE(Acquire());
  EXPECT_EQ(Boxes(), std::vector<std::string>{
                         "box 16 [Outline Delta] No file was chosen as the modified outline."});
}

TEST_F(InteractiveDialogsTest, ALoginCancelledBeforeTheFetchIsToldThenCompareOutlinesComesBack) {
  LogInWhenAsked();
  // Login steps are played in order: the first answers the choice from srv, the remembered
  // password serves srv2, and after 20 minutes the fetch from srv asks again and meets this
  // Cancel.
  views_.Then(PressCancel<ScriptedLoginView>());
  Choose(ChooseDatabase("srv", "Sales", "Plan"), ChooseDatabase("srv2", "Sales", "Next"),
         minutes(20));
  CancelWhenAskedAgain("On: srv", "On: srv2");
  EXPECT_FALSE(Acquire());
  EXPECT_EQ(Boxes(), std::vector<std::string>{"box 16 [Outline Delta] Cannot fetch the original "
                                              "outline srv:Sales.Plan: not logged in to server "
                                              "srv"});
  EXPECT_TRUE(views_.ScriptsPlayed());
}

TEST_F(InteractiveDialogsTest, GivingUpTheWaitForAnotherRunGoesBackToCompareOutlines) {
  // Held until the test ends, so the fetch cannot get the folder.
  const desktop::FolderLock other_run = desktop::FolderLock::Acquire(
      desktop::PreparePrivateFolder(sandbox_.PrivateFolder()), milliseconds(0));
  int asked = 0;
  bool over = false;
  // The first question, 1 < 2, lets the wait go on; the second, 2 < 2, is false and gives it up.
  files_.WhileLockWaits([&] { return ++asked < 2; }, [&] { over = true; });
  LogInWhenAsked();
  Choose(ChooseFile(original_file_), ChooseDatabase("srv", "Sales", "Next"));
  CancelWhenAskedAgain("Path: " + original_file_, "On: srv");
  EXPECT_FALSE(Acquire());
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(over) << "the wait is taken off the screen";
  EXPECT_EQ(Boxes(), std::vector<std::string>{}) << "the user's own choice needs no word";
  EXPECT_TRUE(views_.ScriptsPlayed());
}

TEST_F(InteractiveDialogsTest, ClosingTheDialogsUnloadsTheirFormsAndKeepsTheSession) {
  LogInWhenAsked();
  Choose(ChooseDatabase("srv", "Sales", "Plan"), ChooseFile(original_file_));
  ASSERT_TRUE(Acquire());
  ASSERT_NE(views_.compare, nullptr);
  ASSERT_NE(views_.database, nullptr);
  ASSERT_NE(views_.login, nullptr);
  // The run holds handles of this session, so closing the forms must not log out.
  const OlapHandle context = interactive_.Session().ContextHandle();
  interactive_.Acquisition().CloseDialogs();
  EXPECT_EQ(views_.compare, nullptr);
  EXPECT_EQ(views_.database, nullptr);
  EXPECT_EQ(views_.login, nullptr);
  EXPECT_EQ(interactive_.Session().ContextHandle(), context);
}

}  // namespace
