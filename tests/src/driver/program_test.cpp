// The built program, run as a user runs it.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/desktop/private_folder.h"
#include "tests/src/driver/driver_sandbox.h"
#include "tests/src/driver/program_runner.h"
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
    sandbox_.Dir().Write("config/olap/client.ini", "[Servers]\nsrv = " + catalog + "\n");
  }

  std::string Report() const { return sandbox_.Dir() / "report.xlsx"; }

  // The lock of the temporary outlines, as another run holds it.
  std::unique_ptr<desktop::FolderLock> HoldTheTemporaryOutlines() {
    desktop::PreparePrivateFolder(sandbox_.PrivateFolder());
    return std::make_unique<desktop::FolderLock>(
        desktop::FolderLock::Acquire(sandbox_.PrivateFolder(), std::chrono::milliseconds(0)));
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
  desktop::PreparePrivateFolder(sandbox_.PrivateFolder());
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
TEST_F(ProgramTest, RefusesAReportInTheFolderOfItsTemporaryFiles) {
  desktop::PreparePrivateFolder(sandbox_.PrivateFolder());
  { desktop::FolderLock::Acquire(sandbox_.PrivateFolder(), std::chrono::milliseconds(0)); }
  const std::string lock_file = desktop::FolderLock::LockFilePath(sandbox_.PrivateFolder());
  const std::string lock_contents = test_support::FileContent(lock_file);
  for (const std::string& report : {sandbox_.PrivateFolder() + "/report.xlsx", lock_file,
                                    sandbox_.Dir() / "cache/../cache/outline-delta/Outline1.otl"}) {
    const ProgramResult result = Run({kOriginal, kModified, "-o", report});
    EXPECT_EQ(result.status, 1) << report;
    EXPECT_EQ(LineCount(result.err), 1u) << result.err;
    EXPECT_NE(result.err.find("folder of this program's temporary files"), std::string::npos)
        << result.err;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox_.PrivateFolder()),
                          std::filesystem::directory_iterator()),
            1)
      << "only the lock file";
  EXPECT_EQ(test_support::FileContent(lock_file), lock_contents);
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

// A pair of outlines whose report takes long enough to save for a signal to
// come in the middle: every member renamed.
void WriteLargePair(const test_support::TemporaryFolder& dir) {
  for (const char* side : {"original", "modified"}) {
    std::string outline = "<outline>\n";
    for (int dimension = 0; dimension < 8; ++dimension) {
      outline += "<dimension name=\"D" + std::to_string(dimension) + "\">\n";
      for (int member = 0; member < 6000; ++member) {
        outline += "<member name=\"" + std::string(side) + std::to_string(dimension) + "_" +
                   std::to_string(member) + "\"/>\n";
      }
      outline += "</dimension>\n";
    }
    dir.Write(std::string(side) + ".otl", outline + "</outline>\n");
  }
}

class SignalDuringASaveTest : public ProgramTest, public testing::WithParamInterface<int> {};

TEST_P(SignalDuringASaveTest, LeavesNothingAndEndsTheRunAsTheSignalAsks) {
  WriteLargePair(sandbox_.Dir());
  const std::string folder = sandbox_.Dir() / "out";
  std::filesystem::create_directory(folder);
  RunningProgram run(sandbox_.Dir(), kProgram,
                     {"-1", sandbox_.Dir() / "original.otl", "-2", sandbox_.Dir() / "modified.otl",
                      "-o", folder + "/report.xlsx"});
  ASSERT_GT(run.Pid(), 0);
  bool saving = false;
  for (int attempt = 0; attempt < 20000 && !saving; ++attempt) {
    saving = !std::filesystem::is_empty(folder);
    if (!saving) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  ASSERT_TRUE(saving) << "the save never started";
  kill(run.Pid(), GetParam());
  const ProgramResult result = run.Wait();
  ASSERT_EQ(result.signal, GetParam()) << "exited with " << result.status << ": " << result.err;
  EXPECT_TRUE(std::filesystem::is_empty(folder))
      << std::filesystem::directory_iterator(folder)->path();
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringASaveTest, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(strsignal(info.param)); });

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

}  // namespace
