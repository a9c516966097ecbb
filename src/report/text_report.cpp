/*
 * Turns the kept rows into lines of text and hands each line, once complete, to the caller's
 * writer. WriteTextReport walks the sheets, their rows and the change lines in order, while
 * TextLines puts the indent, the colour and the line end around each text. A false from the writer
 * ends the walk at once and becomes the result; what was written before it stays written.
 */
#include "src/report/text_report.h"

#include <string>
#include <string_view>

#include "src/report/change_lines.h"

namespace report {
namespace {

constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kRed = "\x1b[31m";
constexpr std::string_view kGreen = "\x1b[32m";
constexpr std::string_view kYellow = "\x1b[33m";
constexpr std::string_view kReset = "\x1b[m";
constexpr std::string_view kChangeIndent = "    ";
constexpr std::string_view kValueIndent = "        ";

// The line's role goes before the row's class: the old value in a changed row is red, not yellow.
// An empty colour makes Line leave out the reset code too.
std::string_view ColourOf(ChangeClass change_class, LineRole role) {
  if (role == LineRole::kOldValue) return kRed;
  if (role == LineRole::kNewValue) return kGreen;
  switch (change_class) {
    case ChangeClass::kDeleted:
      return kRed;
    case ChangeClass::kAdded:
      return kGreen;
    case ChangeClass::kChanged:
      return kYellow;
    case ChangeClass::kNoChange:
      break;
  }
  return {};
}

class TextLines {
 public:
  TextLines(const TextReportStyle& style, const TextWriter& write) : style_(style), write_(write) {}

  // One line: the indent, then the text in the colour (none for an empty
  // one).
  bool Line(std::string_view indent, std::string_view text, std::string_view colour = {}) {
    std::string line(indent);
    const bool coloured = style_.colour && !colour.empty();
    if (coloured) line += colour;
    // Only the text goes through the filter; the colour codes start with a control character
    // themselves and would be shown as ^[ instead of acting.
    AppendShown(text, line);
    if (coloured) line += kReset;
    line += '\n';
    return write_(line);
  }

 private:
  void AppendShown(std::string_view text, std::string& line) const {
    if (!style_.show_control_characters) {
      line += text;
      return;
    }
    for (const char c : text) {
      // Where char is signed, the bytes of UTF-8 text from 0x80 up are negative and would pass for
      // control characters.
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7F) {
        line += '^';
        line += static_cast<char>(byte ^ 0x40);
      } else {
        line += c;
      }
    }
  }

  // Held by reference, so the style and the writer must outlive this object.
  const TextReportStyle& style_;
  const TextWriter& write_;
};

}  // namespace

bool WriteTextReport(const KeptRows& rows, const ReportHeader& header, const TextReportStyle& style,
                     const TextWriter& write) {
  TextLines lines(style, write);
  bool first = true;
  // Writes the blank line before a sheet, except when nothing precedes it, so that the text never
  // opens with an empty line.
  const auto separate = [&] {
    const bool written = first || write("\n");
    first = false;
    return written;
  };
  if (style.title) {
    if (!lines.Line({}, header.title, kBold)) return false;
    first = false;
  }
  if (!header.filter_note.empty()) {
    if (!lines.Line({}, "Filtered: " + header.filter_note)) return false;
    first = false;
  }
  for (const KeptSheet& sheet : rows.Sheets()) {
    if (!separate() || !lines.Line({}, "== " + sheet.name, kBold)) return false;
    for (const KeptRow& row : sheet.rows) {
      if (!row.member.empty() && !lines.Line({}, row.member)) return false;
      const ChangeClass change_class = ClassOf(row);
      bool first_line = true;
      for (const ChangeLine& line : ChangeLines(row)) {
        if (!lines.Line(first_line ? kChangeIndent : kValueIndent, line.text,
                        ColourOf(change_class, line.role))) {
          return false;
        }
        first_line = false;
      }
    }
  }
  return true;
}

}  // namespace report
