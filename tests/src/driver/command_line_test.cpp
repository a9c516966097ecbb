#include "src/driver/command_line.h"

#include <gtest/gtest.h>

namespace {

struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;
  driver::CommandLineOptions expected;
};

void PrintTo(const CommandLineCase& c, std::ostream* os) {
  *os << c.name;
}

using std::nullopt;

const CommandLineCase kCases[] = {
    {"DashOptions",
     {"-1", "srv:Sales.Plan", "-2", "next.otl", "-u", "admin", "-p", "pw", "-o", "out.xlsx"},
     {"srv:Sales.Plan", "next.otl", "admin", "pw", "out.xlsx"}},
    {"SlashOptions",
     {"/1", "a.otl", "/2", "b.otl", "/o", "out.xlsx"},
     {"a.otl", "b.otl", nullopt, nullopt, "out.xlsx"}},
    {"UpperCaseLetters",
     {"-U", "admin", "/P", "pw", "-O", "x"},
     {nullopt, nullopt, "admin", "pw", "x"}},
    {"OnlyTheFirstCharacterIsTheLetter",
     {"-user", "admin"},
     {nullopt, nullopt, "ser admin", nullopt, nullopt}},
    {"ValueGluedToItsLetter",
     {"-ufred", "-1/data/a.otl"},
     {"/data/a.otl", nullopt, "fred", nullopt, nullopt}},
    {"BlanksInsideAValueKept",
     {"-1", "My Outlines/plan  2024.otl", "-o", "out.xlsx"},
     {"My Outlines/plan  2024.otl", nullopt, nullopt, nullopt, "out.xlsx"}},
    {"ValueTrimmed", {"-u", "", " admin ", ""}, {nullopt, nullopt, "admin", nullopt, nullopt}},
    {"DashInsideAValueCutsIt",
     {"-o", "report -final.xlsx"},
     {nullopt, nullopt, nullopt, nullopt, "report"}},
    {"SlashInsideAValueStartsAnOption",
     {"-1", "a /2b.otl"},
     {"a", "b.otl", nullopt, nullopt, nullopt}},
    {"SlashAfterABlankReadsAsAnOption",
     {"-o", "/opt/report.xlsx"},
     {nullopt, nullopt, nullopt, nullopt, "pt/report.xlsx"}},
    {"DashWithoutBlankStaysInTheValue",
     {"-1", "srv:my-app.db-1"},
     {"srv:my-app.db-1", nullopt, nullopt, nullopt, nullopt}},
    {"RepeatedOptionTakesTheLastValue",
     {"-u", "first", "-U", "second"},
     {nullopt, nullopt, "second", nullopt, nullopt}},
    {"OtherLettersIgnored", {"-x", "value", "-z"}, {}},
    {"TextBeforeTheFirstOptionIgnored",
     {"1", "ignored", "-u", "admin"},
     {nullopt, nullopt, "admin", nullopt, nullopt}},
    {"EmptyTokensIgnored", {"-", "-u", "a", "- -"}, {nullopt, nullopt, "a", nullopt, nullopt}},
    {"OptionWithoutValue", {"-p"}, {nullopt, nullopt, nullopt, "", nullopt}},
    {"NoOptionAtAll", {"just", "text"}, {}},
};

class ParseCommandLineTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(ParseCommandLineTest, ReadsTheOptions) {
  const CommandLineCase& c = GetParam();
  const driver::CommandLineOptions options =
      driver::ParseCommandLine(driver::JoinArguments(c.arguments));
  EXPECT_EQ(options.OriginalSpec, c.expected.OriginalSpec);
  EXPECT_EQ(options.ModifiedSpec, c.expected.ModifiedSpec);
  EXPECT_EQ(options.UserName, c.expected.UserName);
  EXPECT_EQ(options.UserPassword, c.expected.UserPassword);
  EXPECT_EQ(options.OutputPath, c.expected.OutputPath);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseCommandLineTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JoinArgumentsTest, JoinsWithSingleBlanks) {
  EXPECT_EQ(driver::JoinArguments({}), "");
  EXPECT_EQ(driver::JoinArguments({""}), "");
  EXPECT_EQ(driver::JoinArguments({"-1", "a b", ""}), "-1 a b ");
}

TEST(TokenizeCommandLineTest, TellsWhereEachValueLies) {
  const std::string command_line = "x -1 a.otl  /P secret";
  const std::vector<driver::CommandToken> tokens = driver::TokenizeCommandLine(command_line);
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].Letter, '1');
  EXPECT_FALSE(tokens[0].WrittenWithSlash);
  EXPECT_EQ(command_line.substr(tokens[0].ValueBegin, tokens[0].ValueEnd - tokens[0].ValueBegin),
            "a.otl");
  EXPECT_EQ(tokens[1].Letter, 'p');
  EXPECT_TRUE(tokens[1].WrittenWithSlash);
  EXPECT_EQ(command_line.substr(tokens[1].ValueBegin), "secret");
}

}  // namespace
