#include "src/driver/command_line_check.h"

#include <gtest/gtest.h>

namespace {

struct CheckCase {
  const char* name;
  std::vector<std::string> arguments;
  std::optional<std::string> environment_password;
  // The whole refusal; empty: the command line can be run.
  std::string refusal;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kForms =
    " is neither an outline file (a name that ends in .otl) nor a server outline "
    "(server:application.database)";

const CheckCase kCases[] = {
    {"TwoFilesNeedNoLogin", {"-1", "a.otl", "-2", "b.OTL", "-o", "r.xlsx"}, std::nullopt, ""},
    {"ServerWithCredentials",
     {"-1", "srv:A.B", "-2", "b.otl", "-o", "r.xlsx", "-u", "me", "-p", "pw"},
     std::nullopt,
     ""},
    {"PasswordFromTheEnvironment",
     {"-1", "srv:A.B", "-2", "b.otl", "-o", "r.xlsx", "-u", "me"},
     "pw",
     ""},
    {"ModifiedServerOnlyTakesTheOriginalsNames",
     {"-1", "srv:A.B", "-2", "other: ", "-o", "r.xlsx", "-u", "me", "-p", "pw"},
     std::nullopt,
     ""},
    {"NothingGiven",
     {"-u", "me"},
     std::nullopt,
     "the command line does not give the original outline (-1), the modified outline (-2) and "
     "the report's path (-o)"},
    {"NoOutput",
     {"-1", "a.otl", "-2", "b.otl"},
     std::nullopt,
     "the command line does not give the report's path (-o)"},
    {"ServerWithoutUser",
     {"-1", "a.otl", "-2", "srv:A.B", "-o", "r.xlsx", "-p", "pw"},
     std::nullopt,
     "the command line does not give a user name for the server login (-u)"},
    {"ServerWithoutPassword",
     {"-1", "srv:A.B", "-2", "srv:A.C", "-o", "r.xlsx", "-u", "me"},
     std::nullopt,
     "the command line does not give a password for the server login (-p or "
     "OUTLINE_DELTA_PASSWORD)"},
    {"ModifiedSpecWithoutColon",
     {"-1", "demo:Sample.Basic", "-2", "Sample.Revised", "-o", "r.xlsx"},
     std::nullopt,
     "the modified outline -2 \"Sample.Revised\"" + kForms},
    {"MistypedFileSpec",
     {"-1", "a.otl", "/2", "b.otx", "-o", "r.xlsx"},
     std::nullopt,
     "the modified outline /2 \"b.otx\"" + kForms},
    {"OriginalSpecWithoutColon",
     {"-1", "plain", "-2", "b.otl", "-o", "r.xlsx"},
     std::nullopt,
     "the original outline -1 \"plain\"" + kForms},
    {"SpecProblemBeforeMissingParts",
     {"-2", "Sample.Revised"},
     std::nullopt,
     "the modified outline -2 \"Sample.Revised\"" + kForms},
    {"ServerAndApplicationOnly",
     {"-1", "srv:A.B", "-2", "srv:A", "-o", "r.xlsx"},
     std::nullopt,
     "the modified outline -2 \"srv:A\" names no database; write server:application.database, "
     "or only server: to take the application and database of -1"},
    {"OriginalServerOnly",
     {"-1", "srv:", "-2", "b.otl", "-o", "r.xlsx"},
     std::nullopt,
     "the original outline -1 \"srv:\" names no application and database; write "
     "server:application.database"},
    {"ModifiedServerOnlyAfterAnOutlineFile",
     {"-1", "a.otl", "-2", "srv:", "-o", "r.xlsx"},
     std::nullopt,
     "the modified outline -2 \"srv:\" takes the application and database of -1, which is an "
     "outline file; write server:application.database"},
    {"NoServer",
     {"-1", " :A.B", "-2", "b.otl", "-o", "r.xlsx"},
     std::nullopt,
     "the original outline -1 \" :A.B\" names no server; write server:application.database"},
    {"NoApplication",
     {"-1", "srv: .B", "-2", "b.otl", "-o", "r.xlsx"},
     std::nullopt,
     "the original outline -1 \"srv: .B\" names no application; write "
     "server:application.database"},
    {"NoDatabase",
     {"-1", "srv:A.", "-2", "b.otl", "-o", "r.xlsx"},
     std::nullopt,
     "the original outline -1 \"srv:A.\" names no database; write server:application.database"},
};

class CheckCommandLineTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckCommandLineTest, RefusesWhatCannotRun) {
  const CheckCase& c = GetParam();
  const driver::ParsedCommandLine command_line = driver::ParseCommandLine(c.arguments);
  ASSERT_EQ(command_line.Refusal, std::nullopt);
  const std::optional<std::string> refusal =
      driver::CheckCommandLine(command_line, c.environment_password);
  if (c.refusal.empty()) {
    EXPECT_EQ(refusal, std::nullopt);
  } else {
    EXPECT_EQ(refusal, c.refusal);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckCommandLineTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
