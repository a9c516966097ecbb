/*
 * Saves a workbook to real paths in a temporary folder and checks what a successful save writes
 * and what a refused one leaves behind. The base fixture supplies an application and a workbook
 * whose first cell holds "saved"; reading that cell back proves a save, while a refusal shows in a
 * SheetError and in files that stay as they were. Derived fixtures add a table of bad targets, a
 * file size limit, a second user or a mock window. Alerts, protected paths, permissions and limits
 * are state that SaveAs meets as it runs, so tests set them before the call.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/sheet/spreadsheet.h"
#include "tests/platform/sheet/mock_window.h"
#include "tests/platform/sheet/xlsx_reader.h"
#include "tests/support/file_content.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/other_user.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::TemporaryFolder;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Return;

constexpr const char* kOldContents = "the file that was there before";

// Truncates an existing file. The temporary stream closes at the end of the statement, so the
// contents can be read by the next one; a failed open goes unreported.
void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

class SavingAWorkbook : public ::testing::Test {
 protected:
  // Without a window the application has nobody to ask, which the refusal of an existing file with
  // alerts on relies on. SavingWithAWindow passes a mock instead.
  explicit SavingAWorkbook(std::unique_ptr<sheet::ApplicationWindow> window = nullptr)
      : application(std::move(window)), workbook(application.AddWorkbook()) {
    workbook.ActiveSheet().Cells(1, 1).SetValue("saved");
  }

  // The assertion keeps front() off an empty list, but returns only from this helper: the calling
  // test goes on. A missing first cell makes at() throw, which also fails the test.
  void ExpectSavedWorkbookAt(const std::string& path) {
    const sheet_test::ReadWorkbook read = sheet_test::ReadXlsx(path);
    ASSERT_FALSE(read.sheets.empty());
    EXPECT_EQ(read.sheets.front().cells.at({1, 1}).text, "saved");
  }

  TemporaryFolder folder;
  // Declared before the workbook, which is a reference obtained from it, and after the folder,
  // which therefore outlives the application.
  sheet::Application application;
  sheet::Workbook& workbook;
};

// One target that SaveAs must refuse. The label becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores; the cause is a piece of the expected
// message.
struct RefusalCase {
  std::string label;
  // Prepares the folder and returns the path to save to.
  std::function<std::string(const TemporaryFolder&, sheet::Application&)> prepare;
  std::string cause;
};

class RefusedSaves : public SavingAWorkbook, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedSaves, NameThePathAndTheCauseAndChangeNothing) {
  const std::string path = GetParam().prepare(folder, application);
  // Taken after prepare has run, so that the files, links and folders it makes count as already
  // there.
  const std::set<std::string> entries_before = folder.Entries();
  // Cases with an old file to preserve use this name. For the others the contents stay empty and
  // the comparison below is skipped.
  const std::string old_file = (folder / "old.xlsx");
  const std::string old_contents = fs::exists(old_file) ? test_support::FileContent(old_file) : "";

  try {
    // The last argument asks for an entry among the recent files, so the empty list checked below
    // shows that a refused save adds none.
    workbook.SaveAs(path, 1, true);
    FAIL() << "saved as " << path;
  } catch (const sheet::SheetError& error) {
    // The message must quote the path as the caller spelled it, with its ".." or link name, not
    // the file it resolves to.
    EXPECT_THAT(error.what(), AllOf(HasSubstr("\"" + path + "\""), HasSubstr(GetParam().cause)));
  }
  EXPECT_EQ(folder.Entries(), entries_before);  // no temporary file left behind
  if (!old_contents.empty()) {
    EXPECT_EQ(test_support::FileContent(old_file), old_contents);
  }
  EXPECT_TRUE(application.RecentFiles().empty());
  EXPECT_EQ(workbook.FullName(), "");
}

// Also serves directly as a prepare function, hence its signature and the returned path. With
// alerts off, the refusal must come from the protection and not from the question about replacing
// a file.
std::string ProtectOld(const TemporaryFolder& folder, sheet::Application& application) {
  WriteFile((folder / "old.xlsx"), kOldContents);
  application.ProtectFiles({(folder / "old.xlsx")});
  application.SetDisplayAlerts(false);
  return (folder / "old.xlsx");
}

INSTANTIATE_TEST_SUITE_P(
    Targets, RefusedSaves,
    ::testing::Values(
        RefusalCase{"missing_folder",
                    [](const TemporaryFolder& folder, sheet::Application&) {
                      return (folder / "missing/report.xlsx");
                    },
                    std::strerror(ENOENT)},
        RefusalCase{"parent_is_a_file",
                    [](const TemporaryFolder& folder, sheet::Application&) {
                      WriteFile((folder / "old.xlsx"), kOldContents);
                      return (folder / "old.xlsx/report.xlsx");
                    },
                    std::strerror(ENOTDIR)},
        RefusalCase{"ends_with_slash",
                    [](const TemporaryFolder& folder, sheet::Application&) {
                      return (folder / "report") + "/";
                    },
                    "names a folder"},
        RefusalCase{"target_is_a_folder",
                    [](const TemporaryFolder& folder, sheet::Application& application) {
                      application.SetDisplayAlerts(false);
                      fs::create_directory((folder / "report.xlsx"));
                      return (folder / "report.xlsx");
                    },
                    "it is a folder"},
        RefusalCase{"target_is_a_pipe",
                    [](const TemporaryFolder& folder, sheet::Application& application) {
                      // Opening a pipe for writing normally waits for a reader, so a save that
                      // opened this one could hang instead of failing.
                      application.SetDisplayAlerts(false);
                      ::mkfifo((folder / "report.xlsx").c_str(), 0600);
                      return (folder / "report.xlsx");
                    },
                    "not a regular file"},
        RefusalCase{"target_is_a_device",
                    [](const TemporaryFolder&, sheet::Application& application) {
                      application.SetDisplayAlerts(false);
                      return std::string("/dev/null");
                    },
                    "not a regular file"},
        RefusalCase{"link_to_a_folder",
                    [](const TemporaryFolder& folder, sheet::Application& application) {
                      application.SetDisplayAlerts(false);
                      fs::create_directory((folder / "sub"));
                      fs::create_symlink("sub", (folder / "report.xlsx"));
                      return (folder / "report.xlsx");
                    },
                    "it is a folder"},
        RefusalCase{"link_to_nothing",
                    [](const TemporaryFolder& folder, sheet::Application& application) {
                      application.SetDisplayAlerts(false);
                      // An existence check that follows links finds no file here, so the link
                      // itself has to be noticed before the path is taken for a new file.
                      fs::create_symlink("absent.xlsx", (folder / "report.xlsx"));
                      return (folder / "report.xlsx");
                    },
                    "symbolic link"},
        RefusalCase{"protected_file", ProtectOld, "files this run reads"},
        RefusalCase{"protected_file_by_another_spelling",
                    [](const TemporaryFolder& folder, sheet::Application& application) {
                      ProtectOld(folder, application);
                      fs::create_directory((folder / "sub"));
                      // The folder "sub" has to exist, or the system could not resolve the ".."
                      // after it and the path would lead nowhere.
                      return (folder / "sub/../old.xlsx");
                    },
                    "files this run reads"},
        RefusalCase{"protected_file_through_a_link",
                    [](const TemporaryFolder& folder, sheet::Application& application) {
                      ProtectOld(folder, application);
                      fs::create_symlink("old.xlsx", (folder / "report.xlsx"));
                      return (folder / "report.xlsx");
                    },
                    "files this run reads"},
        RefusalCase{"protected_file_by_a_hard_link",
                    [](const TemporaryFolder& folder, sheet::Application& application) {
                      ProtectOld(folder, application);
                      // A hard link is a second name for the same file, with no link to resolve.
                      // Comparing resolved paths cannot match the two; the identity of the file
                      // can.
                      fs::create_hard_link((folder / "old.xlsx"), (folder / "report.xlsx"));
                      return (folder / "report.xlsx");
                    },
                    "files this run reads"},
        RefusalCase{"inside_the_protected_folder",
                    [](const TemporaryFolder& folder, sheet::Application& application) {
                      fs::create_directory((folder / "private"));
                      application.ProtectFolder((folder / "private"));
                      return (folder / "private/report.xlsx");
                    },
                    "temporary files"},
        RefusalCase{"inside_the_protected_folder_through_a_link",
                    [](const TemporaryFolder& folder, sheet::Application& application) {
                      // The link stands above the target and the target lies two levels down, so
                      // checking only the last part of the path, or only its direct parent, would
                      // miss the protected folder.
                      fs::create_directories((folder / "private/inner"));
                      WriteFile((folder / "private/inner/lock"), kOldContents);
                      fs::create_directory_symlink("private", (folder / "alias"));
                      application.ProtectFolder((folder / "private"));
                      application.SetDisplayAlerts(false);
                      return (folder / "alias/inner/lock");
                    },
                    "temporary files"},
        RefusalCase{"existing_file_with_alerts_on_and_nobody_to_ask",
                    [](const TemporaryFolder& folder, sheet::Application&) {
                      WriteFile((folder / "old.xlsx"), kOldContents);
                      return (folder / "old.xlsx");
                    },
                    "exists and was not replaced"}),
    [](const auto& info) { return info.param.label; });

TEST_F(SavingAWorkbook, RefusesAnEmptyPath) {
  application.SetDisplayAlerts(false);
  // The inner handler checks the message and throws the same error on, so that EXPECT_THROW can
  // check its type.
  EXPECT_THROW(
      {
        try {
          workbook.SaveAs("", 1, true);
        } catch (const sheet::SheetError& error) {
          EXPECT_THAT(error.what(), HasSubstr("no file name"));
          throw;
        }
      },
      sheet::SheetError);
}

TEST_F(SavingAWorkbook, RefusesUnknownAccessModes) {
  application.SetDisplayAlerts(false);
  for (const int mode : {0, 4}) {
    EXPECT_THROW(workbook.SaveAs((folder / "report.xlsx"), mode, false), sheet::SheetError);
  }
  // A refused mode must leave no trace, not even a temporary file.
  EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(SavingAWorkbook, ReplacesAnExistingFileWithAlertsOffKeepingItsPermissions) {
  const std::string path = (folder / "report.xlsx");
  WriteFile(path, kOldContents);
  ::chmod(path.c_str(), 0640);
  application.SetDisplayAlerts(false);

  workbook.SaveAs(path, 1, true);

  ExpectSavedWorkbookAt(path);
  // 0640 differs both from the 0644 a new file gets under a mask of 022 and from the 0600 common
  // for temporary files, so permissions not carried over would show.
  EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"report.xlsx"});
  EXPECT_EQ(workbook.FullName(), path);
  EXPECT_EQ(application.RecentFiles(), std::vector<std::string>{path});
}

TEST_F(SavingAWorkbook, GivesANewFileTheUsualPermissions) {
  // The mask belongs to the whole process. Fixing it at 022 makes the result the same on every
  // machine: 0666 without the bits of 022 is 0644.
  const mode_t old_mask = ::umask(022);
  workbook.SaveAs((folder / "report.xlsx"), 1, false);
  ::umask(old_mask);
  EXPECT_EQ(fs::status((folder / "report.xlsx")).permissions(), fs::perms(0644));
  EXPECT_TRUE(application.RecentFiles().empty());
}

TEST_F(SavingAWorkbook, FollowsALinkToARegularFileAndKeepsTheLink) {
  WriteFile((folder / "real.xlsx"), kOldContents);
  fs::create_symlink("real.xlsx", (folder / "report.xlsx"));
  application.SetDisplayAlerts(false);

  workbook.SaveAs((folder / "report.xlsx"), 1, false);

  // Renaming a finished file onto the path as given would replace the link itself and leave
  // real.xlsx with its old contents.
  EXPECT_TRUE(fs::is_symlink((folder / "report.xlsx")));
  ExpectSavedWorkbookAt((folder / "real.xlsx"));
  EXPECT_EQ(folder.Entries(), (std::set<std::string>{"real.xlsx", "report.xlsx"}));
}

struct FileSizeCase {
  std::string label;
  // Fills the workbook, whose first cell holds "saved".
  std::function<void(sheet::Workbook&)> fill;
  rlim_t limit;
};

class SavingPastAFileSizeLimit : public SavingAWorkbook,
                                 public ::testing::WithParamInterface<FileSizeCase> {};

// The limit stops every write past it, as a full disk would. Where the
// workbook compresses well, only the library's temporary files outgrow it,
// and the file that would replace the old one is small enough to be written
// whole: the save must still fail, and not leave a workbook that lacks what
// the temporary files lost.
TEST_P(SavingPastAFileSizeLimit, FailsAndLeavesTheOldFileAndNoTemporaryFile) {
  GetParam().fill(workbook);
  const std::string path = (folder / "report.xlsx");
  WriteFile(path, kOldContents);
  application.SetDisplayAlerts(false);

  try {
    // Starts only after the workbook is filled and the old file written. The object is destroyed
    // on leaving the try block, before the handler and the checks below run.
    const test_support::FileSizeLimit limit(GetParam().limit);
    workbook.SaveAs(path, 1, true);
    // Unlike FAIL, this does not return, so the checks of the old file and the folder still run.
    ADD_FAILURE() << "saved whole past the limit";
  } catch (const sheet::SheetError& error) {
    EXPECT_THAT(error.what(), AllOf(HasSubstr(path), HasSubstr(std::strerror(EFBIG))));
  }
  EXPECT_EQ(test_support::FileContent(path), kOldContents);
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"report.xlsx"});
}

// The fixed seed gives the same text on each run. Its 200 rows of 500 characters, drawn from the
// 90 between '!' and 'z', carry about 6.5 bits each: roughly 81,000 bytes however well packed, so
// even the compressed workbook passes the limit of 16,384.
void FillWithTextThatDoesNotCompress(sheet::Workbook& workbook) {
  std::mt19937 random(7);
  for (int row = 1; row <= 200; ++row) {
    std::string text(500, ' ');
    for (char& c : text) c = static_cast<char>('!' + random() % 90);
    workbook.ActiveSheet().Cells(row, 2).SetValue(text);
  }
}

// Written row by row: the rows' temporary file outgrows the limit.
void FillOneLargeSheet(sheet::Workbook& workbook) {
  // Starts at row 2 to keep "saved" in row 1. The two cells of a row hold about 40 characters,
  // some 120,000 over 2,999 rows, well past the limit of 65,536 before compression.
  for (int row = 2; row <= 3000; ++row) {
    const std::string name = "member " + std::to_string(row);
    workbook.ActiveSheet().Cells(row, 1).SetValue(name);
    workbook.ActiveSheet().Cells(row, 2).SetValue("Renamed to \"" + name + " (new)\"");
  }
}

// Held in memory: the temporary files of the sheets and of the shared
// strings outgrow the limit.
void FillSeveralSheets(sheet::Workbook& workbook) {
  sheet::Sheets& sheets = workbook.GetSheets();
  // The sheet and row numbers make each of the 5,000 texts different, so sharing equal strings
  // saves no space. At about 38 characters apiece they come to some 190,000.
  for (int number = 1; number <= 10; ++number) {
    sheet::Worksheet& sheet = sheets.Add(sheets.Item(sheets.Count()));
    for (int row = 1; row <= 500; ++row) {
      sheet.Cells(row, 1).SetValue("member " + std::to_string(number) + "." + std::to_string(row) +
                                   " was renamed on this sheet");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Workbooks, SavingPastAFileSizeLimit,
    ::testing::Values(FileSizeCase{"text_that_does_not_compress", FillWithTextThatDoesNotCompress,
                                   16 * 1024},
                      FileSizeCase{"one_large_sheet_that_compresses", FillOneLargeSheet, 64 * 1024},
                      FileSizeCase{"several_sheets_that_compress", FillSeveralSheets, 64 * 1024}),
    [](const auto& info) { return info.param.label; });

TEST_F(SavingAWorkbook, SavesMoreSheetsThanTheProcessMayOpenFiles) {
  sheet::Sheets& sheets = workbook.GetSheets();
  while (sheets.Count() < 100) sheets.Add(sheets.Item(sheets.Count())).Cells(1, 1).SetValue("x");
  application.SetDisplayAlerts(false);

  rlimit old_limit{};
  ::getrlimit(RLIMIT_NOFILE, &old_limit);
  // 64 is fewer than the 100 sheets, so a save that kept a file open for each would run out. Only
  // the soft limit drops; keeping the hard one lets an ordinary user raise it again.
  const rlimit few_files{64, old_limit.rlim_max};
  ::setrlimit(RLIMIT_NOFILE, &few_files);
  // Catches whatever is thrown, so the old limit is restored even when the save fails.
  EXPECT_NO_THROW(workbook.SaveAs((folder / "report.xlsx"), 1, false));
  ::setrlimit(RLIMIT_NOFILE, &old_limit);

  EXPECT_EQ(sheet_test::ReadXlsx((folder / "report.xlsx")).sheets.size(), 100u);
}

TEST_F(SavingAWorkbook, RefusesAFileItMayNotWrite) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write every file";
  const std::string path = (folder / "report.xlsx");
  WriteFile(path, kOldContents);
  ::chmod(path.c_str(), 0444);
  application.SetDisplayAlerts(false);
  // Putting a new file in the old one's place needs write permission only on the folder, so the
  // old file's own permission has to be respected separately.
  EXPECT_THROW(workbook.SaveAs(path, 1, true), sheet::SheetError);
  EXPECT_EQ(test_support::FileContent(path), kOldContents);
}

TEST_F(SavingAWorkbook, RefusesAFolderItMayNotWriteIn) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write in every folder";
  fs::create_directory((folder / "locked"));
  ::chmod((folder / "locked").c_str(), 0555);
  try {
    workbook.SaveAs((folder / "locked/report.xlsx"), 1, true);
    FAIL() << "saved";
  } catch (const sheet::SheetError& error) {
    EXPECT_THAT(error.what(), HasSubstr(std::strerror(EACCES)));
  }
}

// A folder that every user may write (not sticky), beside one of the user's
// own that holds a file another user would like to see overwritten.
class SavingWhereOthersMayWrite : public SavingAWorkbook {
 protected:
  // A skip or a failed assertion here also keeps the test body from running. Mode 0711 lets the
  // other user pass through the temporary folder to a known name without listing it. The explicit
  // chmod gives 0777 whatever the umask took away at creation.
  void SetUp() override {
    if (const auto reason = test_support::WhyNoOtherUser()) GTEST_SKIP() << *reason;
    fs::create_directory(shared);
    fs::create_directory(own);
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    WriteFile(victim, kOldContents);
    application.SetDisplayAlerts(false);
  }

  // Expects the victim to be the only entry in the folder: a file created through a link to the
  // folder would appear beside it, even with the victim intact.
  void ExpectVictimUntouched() {
    EXPECT_TRUE(test_support::FileContent(victim) == kOldContents) << "the victim was overwritten";
    EXPECT_EQ(std::distance(fs::directory_iterator(own), fs::directory_iterator()), 1)
        << "nothing was written beside the victim";
  }

  const fs::path shared = folder.Path() / "shared";
  const fs::path own = folder.Path() / "own";
  const std::string victim = (folder / "own/victim");
  const std::string report = (folder / "shared/report.xlsx");
};

TEST_F(SavingWhereOthersMayWrite, NeverFollowsALinkThatAnotherUserPutThere) {
  // The link must belong to the other user, because one that the user made is followed, as an
  // earlier test shows.
  ASSERT_EQ(test_support::RunAsOtherUser([&] { return ::symlink(victim.c_str(), report.c_str()); }),
            0);
  try {
    workbook.SaveAs(report, 1, false);
    FAIL() << "saved through the link";
  } catch (const sheet::SheetError& error) {
    EXPECT_THAT(error.what(), HasSubstr("another user"));
  }
  ExpectVictimUntouched();
}

// Another user swaps whatever the save makes in the folder for links to the
// user's file, as fast as it can, while the user saves again and again.
TEST_F(SavingWhereOthersMayWrite, CannotBeRedirectedByAnotherUserSwappingItsFiles) {
  for (int row = 1; row <= 3000; ++row) {
    workbook.ActiveSheet().Cells(row, 2).SetValue("row " + std::to_string(row));
  }
  const std::string stop = (folder / "stop");
  test_support::OtherUserProcess attacker([&] {
    int swaps = 0;
    // The round limit ends the loop even if the stop file never appears.
    for (int round = 0; round < 1'000'000 && !fs::exists(stop); ++round) {
      std::error_code ignored;
      for (const auto& entry : fs::directory_iterator(shared, ignored)) {
        const std::string name = entry.path().string();
        // Leaves alone what has been swapped already: the files moved aside and the links put in
        // their place.
        if (name.ends_with(".moved") || entry.is_symlink(ignored)) continue;
        const std::string moved = name + ".moved";
        // Failure usually means that the save has renamed or removed the entry since it was
        // listed.
        if (::rename(name.c_str(), moved.c_str()) != 0) continue;
        const bool folder = fs::is_directory(moved, ignored);
        // Counts only links that took the vacated name; the call fails if the save has created
        // that name again. A folder is replaced by a link to the user's folder, another entry by
        // one to the victim.
        if (::symlink(folder ? own.c_str() : victim.c_str(), name.c_str()) == 0) ++swaps;
      }
    }
    return swaps > 0 ? 0 : 1;
  });
  int saved = 0;
  for (int attempt = 0; attempt < 30; ++attempt) {
    try {
      workbook.SaveAs(report, 1, false);
      ++saved;
    } catch (const sheet::SheetError&) {
      // Refused because of what the other user did: allowed, never redirected.
    }
  }
  // Must come before Wait, or the other process would go on until its round limit.
  WriteFile(stop, "");
  EXPECT_EQ(attacker.Wait(), 0) << "the other user never had a chance to swap anything";
  ExpectVictimUntouched();
  // Without this, a save that refused each attempt would pass too.
  EXPECT_GT(saved, 0);
}

class SavingWithAWindow : public SavingAWorkbook, public ::testing::WithParamInterface<bool> {
 protected:
  SavingWithAWindow()
      : SavingAWorkbook(std::make_unique<::testing::NiceMock<sheet_test::MockWindow>>()) {}
  // The cast holds because the constructor above handed over this very type, and the base class is
  // complete before this member is initialised.
  sheet_test::MockWindow& window = static_cast<sheet_test::MockWindow&>(application.Window());
};

TEST_P(SavingWithAWindow, ReplacesAnExistingFileWithAlertsOnOnlyWhenTheUserAgrees) {
  const bool agreed = GetParam();
  const std::string path = (folder / "report.xlsx");
  WriteFile(path, kOldContents);
  // Set before the save, and satisfied by exactly one question about this path. Alerts are left
  // on.
  EXPECT_CALL(window, ConfirmReplace(path)).WillOnce(Return(agreed));

  if (agreed) {
    workbook.SaveAs(path, 1, true);
    ExpectSavedWorkbookAt(path);
  } else {
    EXPECT_THROW(workbook.SaveAs(path, 1, true), sheet::SheetError);
    EXPECT_EQ(test_support::FileContent(path), kOldContents);
  }
}

// Here the parameter is the alert setting, not the user's answer: a new file raises no question
// either way.
TEST_P(SavingWithAWindow, DoesNotAskForANewFile) {
  application.SetDisplayAlerts(GetParam());
  EXPECT_CALL(window, ConfirmReplace).Times(0);
  workbook.SaveAs((folder / "report.xlsx"), 1, true);
  ExpectSavedWorkbookAt((folder / "report.xlsx"));
}

INSTANTIATE_TEST_SUITE_P(Answers, SavingWithAWindow, ::testing::Bool());

}  // namespace
