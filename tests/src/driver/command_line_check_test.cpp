#include "src/driver/command_line_check.h"

#include <gtest/gtest.h>

namespace {

struct CheckCase {
  const char* name;
  const char* command_line;
  std::optional<std::string> environment_password;
  // Parts of the refusal; none: the command line can be run.
  std::vector<std::string> refusal;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

const CheckCase kCases[] = {
    {"TwoFilesNeedNoLogin", "-1 a.otl -2 b.OTL -o r.xlsx", std::nullopt, {}},
    {"ServerWithCredentials", "-1 srv:A.B -2 b.otl -o r.xlsx -u me -p pw", std::nullopt, {}},
    {"PasswordFromTheEnvironment", "-1 srv:A.B -2 b.otl -o r.xlsx -u me", "pw", {}},
    {"AbsolutePathsGluedToTheirLetters", "-1/d/a.otl -2/d/b.otl -o/d/r.xlsx", std::nullopt, {}},
    {"NothingGiven", "text", std::nullopt, {"-1", "-2", "-o"}},
    {"NoOutput", "-1 a.otl -2 b.otl", std::nullopt, {"-o"}},
    {"EmptyValueCountsAsMissing", "-1 -2 b.otl -o r.xlsx", std::nullopt, {"(-1)"}},
    {"ServerWithoutUser", "-1 a.otl -2 srv:A.B -o r.xlsx -p pw", std::nullopt, {"-u"}},
    {"ServerWithoutPassword",
     "-1 srv:A.B -2 srv:A.C -o r.xlsx -u me",
     std::nullopt,
     {"OUTLINE_DELTA_PASSWORD"}},
    {"EmptyPasswordOptionHidesTheEnvironment",
     "-1 srv:A.B -2 b.otl -o r.xlsx -u me -p",
     "pw",
     {"password"}},
    {"SpecWithoutColonIsAServerSpec", "-1 plain -2 b.otl -o r.xlsx", std::nullopt, {"-u"}},
    {"PathAfterABlankTakenForAnOption",
     "-1 a.otl -2 b.otl -o /opt/r.xlsx",
     std::nullopt,
     {"-o", "begins with \"/\"", "-o/path"}},
    {"PathTakenForAnOptionEvenWhenItSetsOne",
     "-o r.xlsx -1 /2/a.otl -2 b.otl",
     std::nullopt,
     {"-1", "begins with \"/\""}},
};

class CheckCommandLineTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckCommandLineTest, RefusesWhatCannotRun) {
  const CheckCase& c = GetParam();
  const std::optional<std::string> refusal =
      driver::CheckCommandLine(c.command_line, c.environment_password);
  if (c.refusal.empty()) {
    EXPECT_EQ(refusal, std::nullopt);
    return;
  }
  ASSERT_TRUE(refusal.has_value());
  for (const std::string& part : c.refusal) {
    EXPECT_NE(refusal->find(part), std::string::npos) << *refusal << " lacks " << part;
  }
  EXPECT_EQ(refusal->find('\n'), std::string::npos) << "one line";
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckCommandLineTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
