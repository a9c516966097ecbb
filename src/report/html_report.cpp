/*
 * Writes the report as one HTML page, piece by piece, through a writer that can end it.
 * WriteHtmlReport sets the order: libsodium is initialised before Head hashes the inline style and
 * script; the facts, the summary table and the search box follow, then each sheet's start, rows
 * and end, and last the script. Head leaves the body open and SheetStart its section and table,
 * and WriteHtmlReport closes them. Text from the report passes through HtmlEscaped before it joins
 * the markup. The class names and the search box's ids must match those the style and the script
 * select by.
 */
#include "src/report/html_report.h"

#include <sodium.h>

#include <cstdint>

#include <string>
#include <string_view>

#include "platform/unicode/characters.h"
#include "src/report/change_lines.h"
#include "src/report/html_page_parts.h"

namespace report {
namespace {

constexpr UChar32 kReplacementCharacter = 0xFFFD;

// The policy's hash of an inline style or script: only these run.
std::string Sha256Source(std::string_view text) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  // The 32 digest bytes make 44 base64 characters, padding included; the macro's length also
  // counts the closing zero, at which the std::string below ends.
  char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(base64) + "'";
}

std::string_view ClassName(ChangeClass change_class) {
  switch (change_class) {
    case ChangeClass::kDeleted:
      return "deleted";
    case ChangeClass::kAdded:
      return "added";
    case ChangeClass::kChanged:
      return "changed";
    case ChangeClass::kNoChange:
      break;
  }
  return "no-change";
}

// "kind" has no colour of its own: it takes that of the row's class, as in ".deleted .kind", while
// "old" and "new" bring theirs.
std::string_view RoleClass(LineRole role) {
  switch (role) {
    case LineRole::kChange:
      break;
    case LineRole::kOldValue:
      return "old";
    case LineRole::kNewValue:
      return "new";
  }
  return "kind";
}

// Counts from 1, so position 0 gives "sheet-1". SummaryTable links to these ids and SheetStart
// sets them, so the summary and the kept rows must hold the same sheets in the same order.
std::string SheetId(size_t position) {
  return "sheet-" + std::to_string(position + 1);
}

// The hashes cover the exact bytes of the two constants, so each must stand between its tags
// unchanged: one line feed added there, and the browser would refuse the style or the script.
std::string Head(const ReportHeader& header) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src " +
         Sha256Source(kHtmlStyle) + "; script-src " + Sha256Source(kHtmlScript) +
         "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         HtmlEscaped(header.title) + "</title>\n<style>" + std::string(kHtmlStyle) +
         "</style>\n</head>\n<body>\n";
}

std::string Facts(const ReportHeader& header) {
  std::string facts =
      "<header>\n<h1>" + HtmlEscaped(header.title) + "</h1>\n<dl class=\"facts\">\n";
  const auto fact = [&](std::string_view name, std::string_view value) {
    facts += "<dt>" + std::string(name) + "</dt><dd>" + HtmlEscaped(value) + "</dd>\n";
  };
  fact("Original", header.original);
  fact("Modified", header.modified);
  fact("Compared", header.created);
  if (!header.filter_note.empty()) fact("Filtered", header.filter_note);
  return facts + "</dl>\n</header>\n";
}

// The kind's class as its rows have it: the kinds of a summary are those of
// rows that report a change.
ChangeClass ClassOfKind(const std::string& kind) {
  // ClassOf takes a whole row, so one is made up with the kind alone. Were ClassOf to use further
  // fields, the summary's colours could part from those of the rows.
  return ClassOf(KeptRow{{}, {}, kind, {}, {}, {}, true});
}

// A row a sheet: its link, its count of changes, and each kind with its
// count.
std::string SummaryTable(const ChangeSummary& summary) {
  std::string table =
      "<nav aria-labelledby=\"summary-heading\">\n<h2 id=\"summary-heading\">Summary</h2>\n"
      "<table class=\"summary\">\n<thead><tr><th scope=\"col\">Sheet</th><th "
      "scope=\"col\">Changes</th><th scope=\"col\">By kind</th></tr></thead>\n<tbody>\n";
  for (size_t position = 0; position < summary.Sheets().size(); ++position) {
    const ChangeSummary::Sheet& sheet = summary.Sheets()[position];
    // Summed over the sheet's kinds: counts of 3 and 2 give 5. A sheet without kinds shows 0 and
    // the words "No changes".
    uint64_t changes = 0;
    std::string kinds;
    for (const ChangeSummary::KindCount& count : sheet.kinds) {
      changes += count.count;
      kinds += "<li><span class=\"kind " + std::string(ClassName(ClassOfKind(count.kind))) + "\">" +
               HtmlEscaped(count.kind) + "</span> " + std::to_string(count.count) + "</li>";
    }
    table +=
        "<tr><th scope=\"row\"><a href=\"#" + SheetId(position) + "\">" + HtmlEscaped(sheet.name) +
        "</a></th><td class=\"count\">" + std::to_string(changes) + "</td><td>" +
        (kinds.empty() ? "No changes" : "<ul class=\"kinds\">" + kinds + "</ul>") + "</td></tr>\n";
  }
  return table + "</tbody>\n<tfoot><tr><th scope=\"row\">Total</th><td class=\"count\">" +
         std::to_string(summary.ChangeCount()) + "</td><td></td></tr></tfoot>\n</table>\n</nav>\n";
}

constexpr std::string_view kSearch =
    "<div id=\"search\" role=\"search\" hidden><label for=\"search-box\">Search the rows</label> "
    "<input id=\"search-box\" type=\"search\" autocomplete=\"off\"> <output "
    "id=\"search-count\" aria-live=\"polite\"></output></div>\n";

std::string Row(const KeptRow& row) {
  std::string html = "<tr class=\"row " + std::string(ClassName(ClassOf(row))) +
                     "\"><td class=\"member\">" + HtmlEscaped(row.member) +
                     "</td><td class=\"change\">";
  bool first = true;
  for (const ChangeLine& line : ChangeLines(row)) {
    // A line feed goes between two lines, with none before the first; the cell's pre-wrap style
    // shows it as a line break.
    if (!first) html += '\n';
    first = false;
    html += "<span class=\"" + std::string(RoleClass(line.role)) + "\">" + HtmlEscaped(line.text) +
            "</span>";
  }
  return html + "</td></tr>\n";
}

std::string SheetStart(size_t position, const KeptSheet& sheet) {
  const std::string id = SheetId(position);
  return "<section class=\"sheet\" id=\"" + id + "\" aria-labelledby=\"" + id +
         "-heading\">\n<h2 id=\"" + id + "-heading\">" + HtmlEscaped(sheet.name) +
         "</h2>\n<table class=\"rows\">\n<thead><tr><th scope=\"col\" class=\"member\">Member</th>"
         "<th scope=\"col\">Change</th></tr></thead>\n<tbody>\n";
}

}  // namespace

std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (size_t index = 0; index < text.size();) {
    const size_t start = index;
    // NextCodePoint moves index past what it read. That carries the loop forward, and it lets the
    // default case copy a well-formed character's own bytes, from start up to index.
    const UChar32 code_point = unicode::NextCodePoint(text, index);
    switch (code_point) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        if (code_point < 0) {
          unicode::AppendCodePoint(escaped, kReplacementCharacter);
        } else {
          escaped.append(text.substr(start, index - start));
        }
    }
  }
  return escaped;
}

bool WriteHtmlReport(const KeptRows& rows, const ChangeSummary& summary, const ReportHeader& header,
                     const TextWriter& write) {
  // Only a negative result is a failure: sodium_init returns 1 when the library was initialised
  // before. It stands first so that Head hashes nothing until it has succeeded.
  if (sodium_init() < 0 || !write(Head(header) + Facts(header) + "<main>\n" +
                                  SummaryTable(summary) + std::string(kSearch))) {
    return false;
  }
  for (size_t position = 0; position < rows.Sheets().size(); ++position) {
    const KeptSheet& sheet = rows.Sheets()[position];
    // Rows go out one by one, so the page is never put together whole in memory. The first failed
    // write ends the output, and the pieces already written stay as an unfinished page.
    if (!write(SheetStart(position, sheet))) return false;
    for (const KeptRow& row : sheet.rows) {
      if (!write(Row(row))) return false;
    }
    if (!write("</tbody>\n</table>\n</section>\n")) return false;
  }
  // The script looks up its elements as soon as it runs, so it has to follow the search box and
  // the rows.
  return write("</main>\n<script>" + std::string(kHtmlScript) + "</script>\n</body>\n</html>\n");
}

}  // namespace report
