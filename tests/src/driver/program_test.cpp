// The built program, run as a user runs it.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/desktop/descriptor_stream.h"
#include "platform/desktop/private_folder.h"
#include "src/driver/program.h"
#include "tests/platform/desktop/test_environment.h"
#include "tests/src/driver/driver_sandbox.h"
#include "tests/src/driver/program_runner.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/report_contents.h"
#include "tests/support/terminal.h"

namespace {

const std::string kProgram = std::string(BUILD_DIR) + "/outline-delta";
const std::string kCatalogTool = std::string(BUILD_DIR) + "/outline-delta-catalog";

bool Exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

size_t LineCount(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

class ProgramTest : public testing::Test {
 protected:
  ProgramResult Run(const std::vector<std::string>& arguments,
                    const std::map<std::string, std::optional<std::string>>& changes = {}) {
    return RunProgram(sandbox_.Dir(), kProgram, arguments, changes);
  }

  // Server "srv", made with the catalog command as an administrator would.
  void MakeServerWithTheCatalogTool() {
    const std::string catalog = sandbox_.Dir() / "catalog";
    const struct {
      std::vector<std::string> arguments;
      std::string input;
    } commands[] = {
        {{"init", catalog}, ""},
        {{"add-database", catalog, "Sales", "Plan", DataFile("original.otl")}, ""},
        {{"add-database", catalog, "Sales", "Next", DataFile("modified.otl")}, ""},
        {{"add-user", catalog, kUser}, std::string(kPassword) + "\n"},
        {{"grant", catalog, kUser, "*"}, ""},
    };
    for (const auto& command : commands) {
      const ProgramResult result =
          RunProgram(sandbox_.Dir(), kCatalogTool, command.arguments, {}, command.input);
      ASSERT_EQ(result.status, 0) << command.arguments[0] << ": " << result.err;
    }
    sandbox_.Dir().Write("config/olap/client.ini",
                         "[Servers]\n" + sandbox_.ServerLines("srv", catalog));
  }

  std::string Report() const { return sandbox_.Dir() / "report.xlsx"; }

  // The lock of the temporary outlines, as another run holds it.
  std::unique_ptr<desktop::FolderLock> HoldTheTemporaryOutlines() {
    return std::make_unique<desktop::FolderLock>(desktop::FolderLock::Acquire(
        desktop::PreparePrivateFolder(sandbox_.PrivateFolder()), std::chrono::milliseconds(0)));
  }

  // Whether the process came to hold the lock file open, waiting for it,
  // within ten seconds.
  bool WaitsForTheLock(pid_t process) const {
    const std::string lock_file = desktop::FolderLock::LockFilePath(sandbox_.PrivateFolder());
    const std::string descriptors = "/proc/" + std::to_string(process) + "/fd";
    for (int attempt = 0; attempt < 1000; ++attempt) {
      std::error_code error;
      for (const auto& fd : std::filesystem::directory_iterator(descriptors, error)) {
        if (std::filesystem::read_symlink(fd.path(), error) == lock_file) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::vector<std::string> ServerRun() const {
    return {"-1", "srv:Sales.Plan", "-2", "srv:Sales.Next", "-u", kUser,
            "-p", kPassword,        "-o", Report()};
  }

  DriverSandbox sandbox_;
};

TEST_F(ProgramTest, HelpAndVersionAloneExitZero) {
  for (const char* asking : {"--help", "-h"}) {
    const ProgramResult help = Run({asking});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: outline-delta", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("(demo:) takes the application and database of -1"), std::string::npos)
        << help.out;
  }
  const ProgramResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("outline-delta ", 0), 0u) << version.out;
  const ProgramResult not_alone = Run({"--help", "-o", "x.xlsx"});
  EXPECT_EQ(not_alone.status, 2) << "with other arguments it is a batch command line";
  EXPECT_EQ(not_alone.out, "");
}

// The display names are ones no desktop uses, so that a developer's own
// session does not open the interactive window here.
TEST_F(ProgramTest, EmptyCommandLineWithoutDisplayPrintsUsage) {
  for (const auto& display : std::vector<std::map<std::string, std::optional<std::string>>>{
           {},
           {{"DISPLAY", ":4243"}},
           {{"WAYLAND_DISPLAY", "outline-delta-test-no-such-display"}}}) {
    const ProgramResult result = Run({}, display);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("Usage: outline-delta"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

// Qt would end the process on a display it cannot open; the program tells
// that case from having no display at all.
TEST_F(ProgramTest, EmptyCommandLineSaysWhyThereIsNoInteractiveMode) {
  const struct {
    std::map<std::string, std::optional<std::string>> environment;
    const char* line;
  } cases[] = {
      {{}, "outline-delta: no display for the interactive mode;"},
      {{{"DISPLAY", ":4242"}}, "outline-delta: cannot open the display for the interactive mode;"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = Run({}, c.environment);
    EXPECT_EQ(result.status, 2) << c.line;
    EXPECT_NE(result.err.find(c.line), std::string::npos) << result.err;
  }
}

// Absolute paths written as every shell user writes them, and the glued form.
TEST_F(ProgramTest, ComparesTwoOutlineFiles) {
  const std::vector<std::string> ways[] = {
      {"-1", DataFile("original.otl"), "-2", DataFile("modified.otl"), "-o", Report()},
      {"-1" + DataFile("original.otl"), "/2", DataFile("modified.otl"), "-o" + Report()},
  };
  for (const std::vector<std::string>& arguments : ways) {
    ASSERT_EQ(DataFile("original.otl").front(), '/');
    ASSERT_EQ(Report().front(), '/');
    std::filesystem::remove(Report());
    const ProgramResult saved = Run(arguments);
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.err, "");
    EXPECT_TRUE(Exists(Report()));
  }
}

// A quoted value that holds a blank and a dash is the file's whole name.
TEST_F(ProgramTest, SavesUnderAQuotedNameHoldingADash) {
  const std::string report = sandbox_.Dir() / "a -b.xlsx";
  const ProgramResult saved =
      Run({"-1", DataFile("original.otl"), "-2", DataFile("modified.otl"), "-o", report});
  EXPECT_EQ(saved.status, 0) << saved.err;
  EXPECT_TRUE(Exists(report));
  EXPECT_FALSE(Exists(sandbox_.Dir() / "a"));
}

TEST_F(ProgramTest, ComparesServerOutlines) {
  MakeServerWithTheCatalogTool();
  const ProgramResult saved = Run({"/1", "srv:Sales.Plan", "/2", "srv:Sales.Next", "/u", kUser,
                                   "/p", kPassword, "/o", Report()});
  EXPECT_EQ(saved.status, 0) << saved.err;
  EXPECT_TRUE(Exists(Report()));
  EXPECT_TRUE(Exists(sandbox_.TemporaryOutline(1)));
  EXPECT_TRUE(Exists(sandbox_.TemporaryOutline(2)));
}

TEST_F(ProgramTest, PasswordFromTheEnvironment) {
  MakeServerWithTheCatalogTool();
  const ProgramResult saved =
      Run({"-1", "srv:Sales.Plan", "-2", "srv:Sales.Next", "-u", kUser, "-o" + Report()},
          {{"OUTLINE_DELTA_PASSWORD", kPassword}});
  EXPECT_EQ(saved.status, 0) << saved.err;
  EXPECT_TRUE(Exists(Report()));
}

struct FailedRunCase {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> line_parts;
};

void PrintTo(const FailedRunCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kOriginal = "-1" + DataFile("original.otl");
const std::string kModified = "-2" + DataFile("modified.otl");

const FailedRunCase kFailedRuns[] = {
    {"MissingFile",
     {kOriginal, "-2", DataFile("missing.otl"), "-o", "report.xlsx"},
     {"the outline file -2 \"" + DataFile("missing.otl") + "\" does not exist"}},
    {"InvalidOutline",
     {"-1" + DataFile("invalid.otl"), kModified, "-o", "report.xlsx"},
     {"original outline", "invalid.otl:4:24", "colour"}},
    {"WrongPassword",
     {"-1", "srv:Sales.Plan", kModified, "-u", kUser, "-p", "not-the-password", "-o", "r.xlsx"},
     {"cannot log in to fetch -1 \"srv:Sales.Plan\"", "invalid user name or password",
      "check the user name (-u)"}},
    {"UnknownServer",
     {"-1", "nosuch:Sales.Plan", kModified, "-u", kUser, "-p", kPassword, "-o", "r.xlsx"},
     {"-1 \"nosuch:Sales.Plan\"", "no server named \"nosuch\""}},
    {"UnknownDatabase",
     {"-1", "srv:Sales.Gone", kModified, "-u", kUser, "-p", kPassword, "-o", "r.xlsx"},
     {"-1 \"srv:Sales.Gone\"", "\"Gone\"", "check the application and database names"}},
    {"ReportFolderMissing",
     {kOriginal, kModified, "-o", "/nonexistent-folder/report.xlsx"},
     {"/nonexistent-folder/report.xlsx"}},
};

class FailedRunTest : public ProgramTest, public testing::WithParamInterface<FailedRunCase> {};

TEST_P(FailedRunTest, EndsWithOneClearLine) {
  const FailedRunCase& c = GetParam();
  sandbox_.MakeServer();
  const ProgramResult result = Run(c.arguments);
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(LineCount(result.err), 1u) << result.err;
  EXPECT_EQ(result.err.rfind("outline-delta: ", 0), 0u) << result.err;
  for (const std::string& part : c.line_parts) {
    EXPECT_NE(result.err.find(part), std::string::npos) << result.err << " lacks " << part;
  }
  EXPECT_EQ(result.err.find("Olap"), std::string::npos)
      << "a client API call named: " << result.err;
  EXPECT_EQ(result.err.find(kPassword), std::string::npos) << "the password was printed";
  EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedRunTest, testing::ValuesIn(kFailedRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// Stands for the report's path in the sandbox.
const std::string kReport = "@report";

struct RefusedCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string refusal;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

const RefusedCase kRefused[] = {
    // The forgotten "demo:" and a mistyped extension name no outline.
    {"SpecWithoutServer",
     {kOriginal, "-2", "Sample.Revised", "-o", kReport},
     "the modified outline -2 \"Sample.Revised\" is neither an outline file (a name that ends "
     "in .otl) nor a server outline (server:application.database)"},
    {"MistypedFileSpec",
     {kOriginal, "-2", "b.otx", "-o", kReport},
     "the modified outline -2 \"b.otx\" is neither an outline file (a name that ends in .otl) "
     "nor a server outline (server:application.database)"},
    {"TextBeforeTheFirstOption",
     {"some", "text"},
     "\"some\" follows no option; a value follows its option, as in -o REPORT.xlsx"},
    {"UnquotedBlankBeforeADash",
     {kOriginal, kModified, "-o", "a", "-b.xlsx"},
     "\"-b.xlsx\" is no option; quote a value that holds \" -\", as in -o \"a -b.xlsx\""},
    {"LongOption", {kOriginal, kModified, "--output", kReport}, "\"--output\" is no option"},
    {"MisspelledLongOption",
     {kOriginal, kModified, "-o", kReport, "--exitcode"},
     "\"--exitcode\" is no option; did you mean --exit-code?"},
    {"OptionWithoutValue",
     {kOriginal, kModified, "-o"},
     "-o is given without a value; write -o REPORT"},
    {"NoOutputPath",
     {kOriginal, kModified},
     "the command line does not give the report's path (-o) or another output (--text, --json "
     "or --html)"},
    // Without a terminal to ask it on.
    {"ServerWithoutPassword",
     {"-1", "srv:Sales.Plan", kModified, "-u", kUser, "-o", kReport},
     "the command line does not give a password for the server login (-p or "
     "OUTLINE_DELTA_PASSWORD)"},
};

class RefusedCommandLineTest : public ProgramTest,
                               public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedCommandLineTest, SaysWhyAndHowTheProgramIsUsed) {
  const RefusedCase& c = GetParam();
  std::vector<std::string> arguments = c.arguments;
  std::replace(arguments.begin(), arguments.end(), kReport, Report());
  const ProgramResult result = Run(arguments);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "outline-delta: " + c.refusal +
                            " (see outline-delta --help)\n"
                            "Usage: outline-delta -1 ORIGINAL -2 MODIFIED -o REPORT [-u USER] "
                            "[-p PASSWORD]\n"
                            "                     [--text FILE] [--html FILE] [--json FILE] "
                            "[--color WHEN]\n"
                            "                     [--dimension NAME] [--ignore LIST] [--summary]\n"
                            "                     [--exit-code] [-q]\n"
                            "       outline-delta [OPTION]... --git-diff ARGUMENTS\n"
                            "       outline-delta --help | --version\n");
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(Exists(Report())) << "a report was saved";
  EXPECT_FALSE(Exists(sandbox_.PrivateFolder())) << "the run started";
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedCommandLineTest, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// While another run holds the temporary outlines, a second one waits for
// them; by then its password must already be gone from its argument list.
TEST_F(ProgramTest, PasswordLeavesTheArgumentListAtOnce) {
  sandbox_.MakeServer();
  auto other_run = HoldTheTemporaryOutlines();

  RunningProgram waiting(sandbox_.Dir(), kProgram,
                         {"-1", "srv:Sales.Plan", "-2", "srv:Sales.Next", "-u", kUser, "-p",
                          kPassword, "-o" + Report()});
  ASSERT_GT(waiting.Pid(), 0);
  ASSERT_TRUE(WaitsForTheLock(waiting.Pid())) << "the run never reached the lock";
  const std::string proc = "/proc/" + std::to_string(waiting.Pid());
  const std::string command_line = test_support::FileContent(proc + "/cmdline");
  EXPECT_EQ(command_line.find(kPassword), std::string::npos);
  EXPECT_NE(command_line.find("srv:Sales.Plan"), std::string::npos) << "the rest stays";

  other_run.reset();
  const ProgramResult result = waiting.Wait();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(Exists(Report()));
}

// Where the report may not go: the folder of the run's temporary outlines
// and its lock file.
// Neither the report nor the JSON rows replace what the run reads or keeps:
// anything in the folder of its temporary outlines, the lock among them, or
// a file of the catalog of a server that the client settings name.
TEST_F(ProgramTest, RefusesOutputsOverWhatTheRunReadsOrKeeps) {
  sandbox_.MakeServer();
  {
    desktop::FolderLock::Acquire(desktop::PreparePrivateFolder(sandbox_.PrivateFolder()),
                                 std::chrono::milliseconds(0));
  }
  const std::string lock_file = desktop::FolderLock::LockFilePath(sandbox_.PrivateFolder());
  const std::string temporary = "folder of this program's temporary files";
  const std::string catalog = "a server's catalog keeps";
  struct Target {
    std::string target;
    std::string cause;
  };
  std::vector<Target> targets = {
      {sandbox_.PrivateFolder() + "/report.xlsx", temporary},
      {lock_file, temporary},
      {sandbox_.Dir() / "cache/../cache/outline-delta/Outline2.otl", temporary},
  };
#ifndef OUTLINE_DELTA_TEST_REMOTE
  // A service's catalog lies where the client cannot see it, nor write.
  targets.insert(targets.end(), {{sandbox_.Dir() / "catalog/Sales/Plan/Plan.otl", catalog},
                                 {sandbox_.Dir() / "catalog/catalog.ini", catalog},
                                 {sandbox_.Dir() / "catalog/users.ini", catalog}});
#endif
  std::map<std::string, std::string> before;
  for (const auto& target : targets)
    before[target.target] = test_support::FileContent(target.target);
  for (const char* output : {"-o", "--json"}) {
    for (const auto& target : targets) {
      std::vector<std::string> arguments = {kOriginal, kModified, output, target.target};
      if (std::string(output) == "--json") arguments.insert(arguments.end(), {"-o", Report()});
      const ProgramResult result = Run(arguments);
      EXPECT_EQ(result.status, 1) << output << " " << target.target;
      EXPECT_EQ(LineCount(result.err), 1u) << result.err;
      EXPECT_NE(result.err.find(target.cause), std::string::npos) << result.err;
    }
  }
  for (const auto& [file, content] : before) {
    EXPECT_EQ(test_support::FileContent(file), content) << file;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox_.PrivateFolder()),
                          std::filesystem::directory_iterator()),
            1)
      << "only the lock file";
}

// Under a limit on the size of the files it writes, the run fails as on a
// full disk: one line of its own, status 1, nothing left beside the report.
TEST_F(ProgramTest, AFileSizeLimitFailsTheRunLikeAFullDisk) {
  const std::string folder = sandbox_.Dir() / "out";
  std::filesystem::create_directory(folder);
  const ProgramResult result =
      RunProgram(sandbox_.Dir(), "/usr/bin/prlimit",
                 {"--fsize=2048", kProgram, kOriginal, kModified, "-o", folder + "/report.xlsx"});
  EXPECT_EQ(result.signal, 0) << "ended by a signal";
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(LineCount(result.err), 1u) << result.err;
  EXPECT_NE(result.err.find(std::strerror(EFBIG)), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("[ERROR]"), std::string::npos) << result.err;
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// -o - and /dev/stdout: the workbook a file would hold, on standard output,
// whether that is a file, a pipe or (refused) a terminal; its temporary file
// is gone once the run is done.
class StandardOutputTest : public ProgramTest {
 protected:
  void SetUp() override { std::filesystem::create_directory(TemporaryFolder()); }
  std::string TemporaryFolder() const { return sandbox_.Dir() / "tmp"; }
  std::map<std::string, std::optional<std::string>> Environment() const {
    return {{"TMPDIR", TemporaryFolder()}};
  }
  // The report as a file holds it.
  std::vector<test_support::ReportSheet> SavedReport() {
    const ProgramResult saved = Run({kOriginal, kModified, "-o", Report()});
    EXPECT_EQ(saved.status, 0) << saved.err;
    return test_support::ReadSavedWorkbook(Report());
  }
};

TEST_F(StandardOutputTest, ADashWritesTheWorkbookThere) {
  const ProgramResult result = Run({kOriginal, kModified, "-o", "-"}, Environment());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(Exists(sandbox_.Dir() / "-"));
  const std::string copy = sandbox_.Dir().Write("copy.xlsx", result.out);
  EXPECT_EQ(test_support::ReadSavedWorkbook(copy), SavedReport());
  EXPECT_TRUE(std::filesystem::is_empty(TemporaryFolder()));
}

TEST_F(StandardOutputTest, DevStdoutIntoAPipeWritesTheWorkbookThere) {
  const std::string copy = sandbox_.Dir() / "copy.xlsx";
  const ProgramResult result = RunProgram(
      sandbox_.Dir(), "/bin/sh",
      {"-c", "\"$0\" \"$@\" | cat > " + copy, kProgram, kOriginal, kModified, "-o", "/dev/stdout"},
      Environment());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(test_support::ReadSavedWorkbook(copy), SavedReport());
  EXPECT_TRUE(std::filesystem::is_empty(TemporaryFolder()));
}

// As gzip refuses to: a workbook's bytes are no use on a terminal.
TEST_F(StandardOutputTest, ATerminalIsRefused) {
  test_support::Terminal terminal;
  ASSERT_TRUE(terminal.ok());
  const pid_t run = terminal.Start({kProgram, kOriginal, kModified, "-o", "-"});
  EXPECT_EQ(test_support::ExitStatus(run), 2);
  terminal.WaitFor("Usage:");
  EXPECT_NE(terminal.transcript().find("-o names standard output, which is a terminal"),
            std::string::npos)
      << terminal.transcript();
  EXPECT_FALSE(Exists(sandbox_.PrivateFolder())) << "the run started";
}

// The summary keeps out of the stream that a program reads.
TEST_F(StandardOutputTest, TheSummaryGoesToStandardErrorBesideTheWorkbook) {
  const ProgramResult result = Run({kOriginal, kModified, "-o", "-", "--summary"}, Environment());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.rfind("PK", 0), 0u) << "a workbook is a zip archive";
  EXPECT_NE(result.err.find("\nTotal\t\t"), std::string::npos) << result.err;
}

// Whether a run saving into `folder` has begun its save, once it does.
bool SaveStarts(const std::string& folder) {
  for (int attempt = 0; attempt < 20000; ++attempt) {
    if (!std::filesystem::is_empty(folder)) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return false;
}

class SavingIntoAFolderTest : public ProgramTest {
 protected:
  // Every member renamed: a report that takes long enough to save for a
  // signal to come in the middle.
  void SetUp() override { sandbox_.WriteRenamedPair(8, 6000); }

  std::vector<std::string> SaveInto(const std::string& folder) {
    return {"-1", sandbox_.Dir() / "original.otl", "-2", sandbox_.Dir() / "modified.otl",
            "-o", folder + "/report.xlsx"};
  }
};

class SignalDuringASaveTest : public SavingIntoAFolderTest,
                              public testing::WithParamInterface<int> {};

TEST_P(SignalDuringASaveTest, LeavesNothingAndEndsTheRunAsTheSignalAsks) {
  const std::string folder = sandbox_.Dir() / "out";
  std::filesystem::create_directory(folder);
  RunningProgram run(sandbox_.Dir(), kProgram, SaveInto(folder));
  ASSERT_GT(run.Pid(), 0);
  ASSERT_TRUE(SaveStarts(folder)) << "the save never started";
  kill(run.Pid(), GetParam());
  const ProgramResult result = run.Wait();
  ASSERT_EQ(result.signal, GetParam()) << "exited with " << result.status << ": " << result.err;
  EXPECT_TRUE(std::filesystem::is_empty(folder))
      << std::filesystem::directory_iterator(folder)->path();
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringASaveTest, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(strsignal(info.param)); });

// SIGKILL cannot be answered: the killed save leaves its private folder
// beside the report, and the next save into that folder removes it.
TEST_F(SavingIntoAFolderTest, TheNextSaveRemovesWhatAKilledSaveLeft) {
  const std::string folder = sandbox_.Dir() / "out";
  std::filesystem::create_directory(folder);
  {
    RunningProgram run(sandbox_.Dir(), kProgram, SaveInto(folder));
    ASSERT_GT(run.Pid(), 0);
    ASSERT_TRUE(SaveStarts(folder)) << "the save never started";
    kill(run.Pid(), SIGKILL);
    ASSERT_EQ(run.Wait().signal, SIGKILL);
  }
  ASSERT_FALSE(std::filesystem::is_empty(folder));
  const ProgramResult result = RunProgram(sandbox_.Dir(), kProgram, SaveInto(folder));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1)
      << "only the report is left";
}

// A run long enough for the progress line, kept waiting for another run's
// lock: on a terminal it says once that it waits; with -q, and when standard
// error is no terminal, it says nothing.
const char kWaiting[] =
    "outline-delta: waiting for another run to finish with the temporary outlines";

TEST_F(ProgramTest, WithoutATerminalALongRunWritesNoProgress) {
  sandbox_.MakeServer();
  auto other_run = HoldTheTemporaryOutlines();
  RunningProgram waiting(sandbox_.Dir(), kProgram, ServerRun());
  ASSERT_TRUE(WaitsForTheLock(waiting.Pid()));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  other_run.reset();
  const ProgramResult result = waiting.Wait();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "");
}

// TERM=dumb (an editor's shell window) declares no way to clear a line: the
// progress comes without escape sequences, where an xterm gets its own.
TEST_F(ProgramTest, OnATerminalTheProgressUsesWhatTheTerminalDeclares) {
  sandbox_.MakeServer();
  const char* saved = std::getenv("TERM");
  const std::string saved_term = saved != nullptr ? saved : "";
  for (const bool dumb : {true, false}) {
    setenv("TERM", dumb ? "dumb" : "xterm", 1);
    std::filesystem::remove(Report());
    auto other_run = HoldTheTemporaryOutlines();
    test_support::Terminal terminal;
    ASSERT_TRUE(terminal.ok());
    std::vector<std::string> arguments = ServerRun();
    arguments.insert(arguments.begin(), kProgram);
    const pid_t run = terminal.Start(arguments);
    ASSERT_TRUE(WaitsForTheLock(run));
    EXPECT_TRUE(terminal.WaitFor(kWaiting)) << terminal.transcript();
    other_run.reset();
    EXPECT_EQ(test_support::ExitStatus(run), 0) << terminal.transcript();
    terminal.Drain();
    EXPECT_EQ(terminal.transcript().find('\x1b') == std::string::npos, dumb)
        << (dumb ? "dumb: " : "xterm: ") << terminal.transcript();
  }
  if (saved != nullptr) {
    setenv("TERM", saved_term.c_str(), 1);
  } else {
    unsetenv("TERM");
  }
}

TEST_F(ProgramTest, OnATerminalALongRunSaysOnceThatItWaits) {
  sandbox_.MakeServer();
  for (const bool quiet : {false, true}) {
    std::filesystem::remove(Report());
    auto other_run = HoldTheTemporaryOutlines();
    test_support::Terminal terminal;
    ASSERT_TRUE(terminal.ok());
    std::vector<std::string> arguments = ServerRun();
    if (quiet) arguments.push_back("-q");
    arguments.insert(arguments.begin(), kProgram);
    const pid_t run = terminal.Start(arguments);
    ASSERT_TRUE(WaitsForTheLock(run));
    if (!quiet) {
      EXPECT_TRUE(terminal.WaitFor(kWaiting)) << terminal.transcript();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    other_run.reset();
    EXPECT_EQ(test_support::ExitStatus(run), 0) << terminal.transcript();
    terminal.Drain();
    const std::string& transcript = terminal.transcript();
    const size_t said = transcript.find(kWaiting);
    if (quiet) {
      EXPECT_EQ(transcript, "");
    } else {
      ASSERT_NE(said, std::string::npos) << transcript;
      EXPECT_EQ(transcript.find(kWaiting, said + 1), std::string::npos) << "said once";
    }
    EXPECT_TRUE(Exists(Report()));
  }
}

TEST_F(ProgramTest, OnATerminalAMissingPasswordIsAskedWithoutEcho) {
  sandbox_.MakeServer();
  test_support::Terminal terminal;
  ASSERT_TRUE(terminal.ok());
  const pid_t run = terminal.Start({kProgram, "-1", "srv:Sales.Plan", "-2", "srv:Sales.Next", "-u",
                                    kUser, "-o", Report(), "-q"});
  ASSERT_TRUE(terminal.WaitFor("Password for admin: ")) << terminal.transcript();
  terminal.Type(kPassword);
  EXPECT_EQ(test_support::ExitStatus(run), 0) << terminal.transcript();
  terminal.Drain();
  EXPECT_EQ(terminal.transcript().find(kPassword), std::string::npos) << terminal.transcript();
  EXPECT_TRUE(Exists(Report()));
}

// The prompt is asked only for a command line that lacks the password alone,
// and what it answers is the password of the logins.
TEST_F(ProgramTest, ThePasswordIsAskedOnlyWhenNothingElseGivesIt) {
  sandbox_.MakeServer();
  const std::vector<std::string> without_password = {
      "-1", "srv:Sales.Plan", "-2", "srv:Sales.Next", "-u", kUser, "-o", Report(), "-q"};
  const struct {
    std::vector<std::string> arguments;
    std::optional<std::string> environment_password;
    std::optional<std::string> answer;
    bool asked;
    int status;
  } cases[] = {
      {without_password, std::nullopt, kPassword, true, 0},
      {without_password, std::nullopt, "wrong", true, 1},
      {without_password, std::nullopt, std::nullopt, true, 2},  // no terminal, or nothing typed
      {without_password, kPassword, "wrong", false, 0},
      {{"-1", "srv:Sales.Plan", "-2", "srv:Sales.Next", "-o", Report()},
       std::nullopt,
       kPassword,
       false,
       2},
  };
  for (const auto& c : cases) {
    ScopedEnvironmentVariable environment("OUTLINE_DELTA_PASSWORD", c.environment_password);
    bool asked = false;
    std::ostringstream out, err;
    const int status =
        driver::RunProgram(c.arguments, out, err, nullptr, -1, [&](const std::string& user) {
          asked = true;
          EXPECT_EQ(user, kUser);
          return c.answer;
        });
    EXPECT_EQ(asked, c.asked) << err.str();
    EXPECT_EQ(status, c.status) << err.str();
  }
}

// A password that begins with "-" is a password like any other: blanked in
// the argument list at once, never named in a message; and a run that holds
// one writes no core, with all the memory a core would show.
TEST_F(ProgramTest, APasswordIsInNoArgumentNoMessageAndNoCore) {
  sandbox_.MakeServer();
  const ProgramResult wrong = Run(
      {"-1", "srv:Sales.Plan", "-2", "srv:Sales.Next", "-u", kUser, "-p", "-Sec9", "-o", Report()});
  EXPECT_EQ(wrong.status, 1) << wrong.err;
  EXPECT_EQ(wrong.err.find("Sec9"), std::string::npos) << wrong.err;

  auto other_run = HoldTheTemporaryOutlines();
  // Where the system writes a core, in the program's folder, it may.
  RunningProgram waiting(sandbox_.Dir(), "/bin/sh",
                         {"-c", "cd \"$0\" && exec /usr/bin/prlimit --core=unlimited \"$@\"",
                          sandbox_.Dir().Path().string(), kProgram, "-1", "srv:Sales.Plan", "-2",
                          "srv:Sales.Next", "-u", kUser, "-p", "-Sec9", "-o", Report()});
  ASSERT_TRUE(WaitsForTheLock(waiting.Pid()));
  EXPECT_EQ(
      test_support::FileContent("/proc/" + std::to_string(waiting.Pid()) + "/cmdline").find("Sec9"),
      std::string::npos);
  kill(waiting.Pid(), SIGQUIT);
  const ProgramResult quit = waiting.Wait();
  EXPECT_EQ(quit.signal, SIGQUIT);
  EXPECT_FALSE(quit.core_dumped);
  for (const auto& entry : std::filesystem::directory_iterator(sandbox_.Dir().Path())) {
    EXPECT_NE(entry.path().filename().string().rfind("core", 0), 0u) << entry.path();
  }
}

// What a program writes on standard output is checked to its end: a write
// that fails, into a full disk or a closed stream, is one line on standard
// error and status 1, never status 0 with the output lost.
TEST_F(ProgramTest, AFailedWriteOfStandardOutputFailsTheProgram) {
  MakeServerWithTheCatalogTool();
  const std::string catalog = sandbox_.Dir() / "catalog";
  const std::string full = ">/dev/full";
  const std::string closed = ">&-";
  const std::vector<std::string> compare = {
      "-1", DataFile("original.otl"), "-2", DataFile("modified.otl"), "-o", Report()};
  const auto with = [](std::vector<std::string> arguments, std::vector<std::string> more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };
  const struct {
    std::string program;
    std::vector<std::string> arguments;
    std::string redirection;
    int status;
    std::string failure;  // empty: none
  } cases[] = {
      {kProgram, {"--help"}, full, 1, "cannot write to standard output: No space left on device"},
      {kProgram, {"--version"}, closed, 1, "cannot write to standard output: Bad file descriptor"},
      {kProgram, with(compare, {"--summary"}), full, 1,
       "cannot write the summary to standard output: No space left on device"},
      {kProgram, with(compare, {"--json", "-"}), full, 1,
       "cannot write the JSON rows to standard output: No space left on device"},
      {kProgram, compare, closed, 0, ""},  // nothing to write, nothing lost
      {kCatalogTool,
       {"list", catalog},
       full,
       1,
       "cannot write to standard output: No space left on device"},
      {kCatalogTool, {"--help"}, closed, 1, "cannot write to standard output: Bad file descriptor"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"-c", "exec \"$0\" \"$@\" " + c.redirection, c.program};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramResult result = RunProgram(sandbox_.Dir(), "/bin/sh", arguments);
    const std::string name = std::filesystem::path(c.program).filename();
    EXPECT_EQ(result.status, c.status) << name << " " << c.arguments[0] << ": " << result.err;
    EXPECT_EQ(result.err, c.failure.empty() ? "" : name + ": " + c.failure + "\n")
        << c.arguments[0];
  }
}

// Short of memory at any allocation, a run either saves the whole report or
// says what failed in one line of its own, naming the step; it never ends
// otherwise, and never leaves less than the whole report in place of the
// earlier one.
class OutOfMemoryTest : public ProgramTest, public testing::WithParamInterface<bool> {};

TEST_P(OutOfMemoryTest, NeverLeavesLessThanTheWholeReport) {
  const std::string examples = EXAMPLES_DIR;
  std::vector<std::string> arguments = {"-1", examples + "/Bicycles-original.otl",
                                        "-2", examples + "/Bicycles-modified.otl",
                                        "-o", Report()};
  if (GetParam()) {
    arguments.insert(arguments.end(), {"--json", sandbox_.Dir() / "rows.jsonl", "--summary"});
  }
  std::ostringstream out, err;
  const std::uint64_t before = test_support::AllocationsSoFar();
  ASSERT_EQ(driver::RunProgram(arguments, out, err), 0) << err.str();
  const std::uint64_t allocations = test_support::AllocationsSoFar() - before;
  const std::vector<test_support::ReportSheet> whole = test_support::ReadSavedWorkbook(Report());
  const std::string earlier = "the earlier report";
  const std::uint64_t step = std::max<std::uint64_t>(1, allocations / 250);
  const std::string out_file = sandbox_.Dir() / "out.txt";
  const std::string err_file = sandbox_.Dir() / "err.txt";
  for (std::uint64_t nth = 1; nth <= allocations; nth += step) {
    sandbox_.Dir().Write("report.xlsx", earlier);
    int status = -1;
    bool ran_out = false;
    {
      // Streams onto files, as the program's own, which take no memory to write.
      desktop::DescriptorStream run_out(open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
      desktop::DescriptorStream run_err(open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
      const test_support::FailingAllocation failing(nth);
      status = driver::RunProgram(arguments, run_out, run_err);
      ran_out = failing.Happened();
    }
    if (!ran_out) continue;
    const std::string said = test_support::FileContent(err_file);
    if (status != 0) {
      EXPECT_EQ(status, 1) << "allocation " << nth << ": " << said;
      EXPECT_EQ(LineCount(said), 1u) << "allocation " << nth << ": " << said;
      EXPECT_TRUE(said.find("not enough memory") != std::string::npos ||
                  said.find(std::strerror(ENOMEM)) != std::string::npos)
          << "allocation " << nth << ": " << said;
    }
    if (status != 0 && test_support::FileContent(Report()) == earlier) continue;
    EXPECT_EQ(test_support::ReadSavedWorkbook(Report()), whole) << "allocation " << nth;
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutOfMemoryTest, testing::Bool(), [](const auto& info) {
  return info.param ? "ReportJsonAndSummary" : "ReportAlone";
});

}  // namespace
