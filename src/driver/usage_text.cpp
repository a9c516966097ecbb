/*
 * Builds the usage and help texts from the option table, so an option added there shows up in
 * both. UsageLine sorts what KnownOptions() gives into a wrapped main line and separate lines for
 * the other ways to call the program. OptionList sets the same options out in two columns, and
 * HelpText joins the two with fixed prose.
 */
#include "src/driver/usage_text.h"

#include <algorithm>

#include "platform/desktop/product_identity.h"
#include "src/driver/command_line.h"
#include "src/driver/row_limit_text.h"

namespace driver {
namespace {

// Descriptions are not wrapped here, so each must bring its own line feeds to fit in the width
// this column leaves.
constexpr size_t kDescriptionColumn = 16;
// The usage line wraps before a terminal of 80 columns would.
constexpr size_t kUsageWidth = 79;

// "-1 SPEC", "-h, --help", "--version".
std::string OptionHeading(const OptionDefinition& option) {
  std::string heading;
  if (option.letter != '\0') heading = std::string("-") + option.letter;
  if (!option.long_name.empty()) {
    if (!heading.empty()) heading += ", ";
    heading += "--" + std::string(option.long_name);
  }
  if (!option.value_name.empty()) heading += " " + std::string(option.value_name);
  return heading;
}

// Each option on its own lines, its description beside it.
std::string OptionList() {
  std::string list;
  for (const OptionDefinition& option : KnownOptions()) {
    std::string line = "  " + OptionHeading(option);
    // A heading that leaves less than two blanks before the column has its
    // description below it.
    if (line.size() + 2 > kDescriptionColumn) line += "\n";
    // After a line feed the 16 blanks are added to the whole string, heading included; otherwise
    // the line is padded to 16 characters. A heading of 12 makes 14 with its indent and is padded
    // by 2; one of 13 makes 15, and 15 + 2 > 16 moves its description down.
    line.resize(line.back() == '\n' ? line.size() + kDescriptionColumn
                                    : std::max(line.size() + 1, kDescriptionColumn),
                ' ');
    for (const char c : option.description) {
      line += c;
      // Indents the continuation line; a description that ended in a line feed would leave a line
      // of blanks.
      if (c == '\n') line += std::string(kDescriptionColumn, ' ');
    }
    list += line + "\n";
  }
  return list;
}

}  // namespace

std::string UsageLine() {
  const std::string name = desktop::kExecutableName;
  const std::string start = "Usage: " + name;
  std::string usage = start;
  // Where the last line of `usage` begins, so that the width test measures that line and not the
  // whole text.
  size_t line_start = 0;
  std::string alone;
  std::string rest;
  for (const OptionDefinition& option : KnownOptions()) {
    if (option.stands_alone) {
      // Two such options a and b give " --a | --b", which follows the program name on the last
      // line.
      alone += (alone.empty() ? " --" : " | --") + std::string(option.long_name);
      continue;
    }
    if (option.rest != nullptr) {
      // The indent is as long as "Usage: ", which puts the program name under the one in the first
      // line.
      rest += std::string(start.size() - name.size(), ' ') + name + " [OPTION]... --" +
              std::string(option.long_name) + " " + std::string(option.value_name) + "\n";
      continue;
    }
    std::string item = option.letter != '\0' ? std::string("-") + option.letter
                                             : "--" + std::string(option.long_name);
    if (!option.value_name.empty()) item += " " + std::string(option.value_name);
    if (!option.required) item = "[" + item + "]";
    // The 1 is the blank before the item: at 70 characters an item of 8 makes 79 and stays, one of
    // 9 wraps. The new line is indented by the length of `start`, so its items line up with those
    // above.
    if (usage.size() - line_start + 1 + item.size() > kUsageWidth) {
      usage += "\n";
      line_start = usage.size();
      usage += std::string(start.size(), ' ');
    }
    usage += " " + item;
  }
  return usage + "\n" + rest + std::string(start.size() - name.size(), ' ') + name + alone + "\n";
}

// The prose names options such as -o, --json and --exit-code by hand, so renaming one in the table
// means changing it here too. UsageLine already ends in a line feed, so the "\n" after it makes a
// blank line.
std::string HelpText() {
  const std::string name = desktop::kExecutableName;
  return UsageLine() +
         "\n"
         "Compares two database outlines member by member and saves every difference\n"
         "in a workbook, one worksheet per dimension.\n"
         "\n" +
         OptionList() +
         "\n"
         "ORIGINAL and MODIFIED are each an outline file, a name that ends in .otl\n"
         "(/data/plan.otl), or a server outline, server:application.database\n"
         "(demo:Sample.Basic).\n"
         "Options may also be written with \"/\" (/o) and in upper case (-O), long ones\n"
         "with their value after \"=\" (--json=rows.jsonl). A value is every argument\n"
         "up to the next option, joined by single blanks; quote a value that holds\n"
         "\" -\", and write one that begins with \"-\" right after its option:\n"
         "-o-draft.xlsx. For example:\n"
         "  " +
         name +
         " -1 /data/plan.otl -2 ~/plan-new.otl -o ~/changes.xlsx\n"
         "Without arguments the program starts interactively on the display: dialogs\n"
         "choose both outlines, a window shows the comparison's progress, then the\n"
         "report, and its Save As dialog saves it (File > Save As, Ctrl+Shift+S).\n"
         "\n"
         "GIT: with these two lines, git diff (and git log -p and git show with\n"
         "--ext-diff) lists the changed members of each outline file\n"
         "(.gitattributes, then the shell):\n"
         "  *.otl diff=outline\n"
         "  git config diff.outline.command \"" +
         name +
         " --git-diff\"\n"
         "git appends path old-file old-hex old-mode new-file new-hex new-mode; a file\n"
         "added or deleted (/dev/null) reads as an outline without members. The text\n"
         "report goes to standard output under a header naming the path, and the\n"
         "status is 0 for every comparison, one that fails saying so in a line.\n"
         "\n"
         "Exit status: 0 report saved, 1 the run failed, 2 the command line is unusable,\n"
         "3 report saved but cut short at the row limit (" +
         RowLimitText() +
         " in a sheet).\n"
         "With --exit-code: 0 the report lists no change, 1 it lists changes, 2 the run\n"
         "failed or the command line is unusable, 3 as above.\n";
}

}  // namespace driver
