// The built program, run as a user runs it.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/desktop/private_folder.h"
#include "tests/src/driver/driver_sandbox.h"
#include "tests/src/driver/program_runner.h"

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

  DriverSandbox sandbox_;
};

TEST_F(ProgramTest, HelpAndVersionAloneExitZero) {
  const ProgramResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: outline-delta"), std::string::npos) << help.out;
  const ProgramResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("outline-delta ", 0), 0u) << version.out;
  const ProgramResult not_alone = Run({"--help", "-o", "x.xlsx"});
  EXPECT_EQ(not_alone.status, 2) << "with other arguments it is a batch command line";
  EXPECT_EQ(not_alone.out, "");
}

TEST_F(ProgramTest, EmptyCommandLineWithoutDisplayPrintsUsage) {
  for (const auto& display : std::vector<std::map<std::string, std::optional<std::string>>>{
           {}, {{"DISPLAY", ":0"}}, {{"WAYLAND_DISPLAY", "wayland-0"}}}) {
    const ProgramResult result = Run({}, display);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("Usage: outline-delta"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(ProgramTest, ComparesTwoOutlineFiles) {
  const ProgramResult saved =
      Run({"-1" + DataFile("original.otl"), "-2" + DataFile("modified.otl"), "-o" + Report()});
  EXPECT_EQ(saved.status, 0) << saved.err;
  EXPECT_EQ(saved.err, "");
  EXPECT_TRUE(Exists(Report()));
}

TEST_F(ProgramTest, ComparesServerOutlines) {
  MakeServerWithTheCatalogTool();
  const ProgramResult saved = Run({"/1", "srv:Sales.Plan", "/2", "srv:Sales.Next", "/u", kUser,
                                   "/p", kPassword, "/o" + Report()});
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
  int status;
  std::vector<std::string> line_parts;
};

void PrintTo(const FailedRunCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kOriginal = "-1" + DataFile("original.otl");
const std::string kModified = "-2" + DataFile("modified.otl");
const std::string kLoginUser = std::string("-u ") + kUser;

const FailedRunCase kFailedRuns[] = {
    {"MissingFile",
     {kOriginal, "-2" + DataFile("missing.otl"), "-o", "report.xlsx"},
     1,
     {"modified outline", "missing.otl"}},
    {"InvalidOutline",
     {"-1" + DataFile("invalid.otl"), kModified, "-o", "report.xlsx"},
     1,
     {"original outline", "invalid.otl:4:24", "colour"}},
    {"WrongPassword",
     {"-1", "srv:Sales.Plan", kModified, kLoginUser, "-p", "not-the-password", "-o", "r.xlsx"},
     1,
     {"login to server srv failed"}},
    {"UnknownServer",
     {"-1", "nosuch:Sales.Plan", kModified, kLoginUser, "-p", kPassword, "-o", "r.xlsx"},
     1,
     {"login to server nosuch failed"}},
    {"UnknownDatabase",
     {"-1", "srv:Sales.Gone", kModified, kLoginUser, "-p", kPassword, "-o", "r.xlsx"},
     1,
     {"srv", "Gone"}},
    {"ReportFolderMissing",
     {kOriginal, kModified, "-o/nonexistent-folder/report.xlsx"},
     1,
     {"/nonexistent-folder/report.xlsx"}},
    {"NoOptions", {"some", "text"}, 2, {"-1", "-2", "-o"}},
    {"NoOutputPath", {kOriginal, kModified}, 2, {"-o"}},
    {"ServerWithoutPassword",
     {"-1", "srv:Sales.Plan", kModified, kLoginUser, "-o", "r.xlsx"},
     2,
     {"password"}},
    {"AbsolutePathAfterABlank", {kOriginal, kModified, "-o", "/tmp/report.xlsx"}, 2, {"-o/path"}},
};

class FailedRunTest : public ProgramTest, public testing::WithParamInterface<FailedRunCase> {};

TEST_P(FailedRunTest, EndsWithOneClearLine) {
  const FailedRunCase& c = GetParam();
  sandbox_.MakeServer();
  const ProgramResult result = Run(c.arguments);
  EXPECT_EQ(result.status, c.status) << result.err;
  EXPECT_EQ(LineCount(result.err), 1u) << result.err;
  EXPECT_EQ(result.err.rfind("outline-delta: ", 0), 0u) << result.err;
  for (const std::string& part : c.line_parts) {
    EXPECT_NE(result.err.find(part), std::string::npos) << result.err << " lacks " << part;
  }
  EXPECT_EQ(result.err.find(kPassword), std::string::npos) << "the password was printed";
  EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedRunTest, testing::ValuesIn(kFailedRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// An original outline with more members than the report has rows, none of
// them in the modified outline: each is a row, so the row limit stops the run.
TEST_F(ProgramTest, ReportCutAtTheRowLimitExitsThree) {
  std::string members;
  for (int i = 0; i < 66000; ++i) members += "<member name=\"M" + std::to_string(i) + "\"/>\n";
  const std::string original = sandbox_.Dir().Write(
      "big.otl", "<outline><dimension name=\"D\">" + members + "</dimension></outline>\n");
  const std::string modified =
      sandbox_.Dir().Write("small.otl", "<outline><dimension name=\"D\"/></outline>\n");
  const ProgramResult result = Run({"-1" + original, "-2" + modified, "-o" + Report()});
  EXPECT_EQ(result.status, 3) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(Exists(Report()));
}

// While another run holds the temporary outlines, a second one waits for
// them; by then its password must already be gone from its argument list.
TEST_F(ProgramTest, PasswordLeavesTheArgumentListAtOnce) {
  sandbox_.MakeServer();
  desktop::PreparePrivateFolder(sandbox_.PrivateFolder());
  auto other_run = std::make_unique<desktop::FolderLock>(
      desktop::FolderLock::Acquire(sandbox_.PrivateFolder(), std::chrono::milliseconds(0)));
  const std::string lock_file = desktop::FolderLock::LockFilePath(sandbox_.PrivateFolder());

  RunningProgram waiting(sandbox_.Dir(), kProgram,
                         {"-1", "srv:Sales.Plan", "-2", "srv:Sales.Next", "-u", kUser, "-p",
                          kPassword, "-o" + Report()});
  ASSERT_GT(waiting.Pid(), 0);
  const std::string proc = "/proc/" + std::to_string(waiting.Pid());
  bool holds_lock_file = false;
  for (int attempt = 0; attempt < 1000 && !holds_lock_file; ++attempt) {
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator(proc + "/fd", error)) {
      if (std::filesystem::read_symlink(fd.path(), error) == lock_file) holds_lock_file = true;
    }
    if (!holds_lock_file) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(holds_lock_file) << "the run never reached the lock";
  const std::string command_line = test_support::FileContent(proc + "/cmdline");
  EXPECT_EQ(command_line.find(kPassword), std::string::npos);
  EXPECT_NE(command_line.find("srv:Sales.Plan"), std::string::npos) << "the rest stays";

  other_run.reset();
  const ProgramResult result = waiting.Wait();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(Exists(Report()));
}

}  // namespace
