#include "src/report/value_recognition.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/unicode/ascii.h"

// The forms recognised, after blanks around the entry are dropped (letter
// case never matters):
//
// - truth values: TRUE, FALSE;
// - error values: #NULL!, #DIV/0!, #VALUE!, #REF!, #NAME?, #NUM!, #N/A;
// - numbers: an optional sign and an optional currency sign ($, €, £, ¥), in
//   either order, or the whole amount between parentheses (a negative
//   amount); digits with thousands separators ("," or "." before each group
//   of three digits); a decimal mark ("." or ",") with the decimals, which may
//   also stand alone (.5); an exponent (E, an optional sign, digits); a
//   closing percent sign. 12, -3, +4.5, 1,234.56, 1.234,56, 3,5, 1e5, 2.5E-3,
//   50%, (12), $1,000;
// - fractions: an optional sign, an optional whole number and a blank, then
//   numerator/denominator: 1/2, -3 1/4;
// - dates of numbers: two or three groups of digits with the same separator
//   between them ("/", "-" or "."), where the groups can be a year (a first
//   group of four digits, or a last group of two or four), a month (1-12) and
//   a day (1-31): 2024-01-31, 1/31/2024, 31.01.2024, 1-2, 12/2024, 5-67;
// - dates with a month name (English, in full, in three letters, or Sept):
//   the name with one or two numbers, each a day (1-31) or a year (two or four
//   digits), separated by a blank, "-", "/", "." or ",": Jan-24, 12-Jan,
//   12 Jan 2024, January 5, 2024;
// - times: hours and minutes, with or without seconds and their decimals,
//   separated by ":", or an hour alone, each optionally followed by AM, PM, A
//   or P: 10:30, 7:05:09.5, 10 PM, 9:15am;
// - a date and a time, with a blank between them: 2024-01-31 10:30.
namespace report {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsOneOf(std::string_view text, std::initializer_list<std::string_view> lower_forms) {
  return std::any_of(lower_forms.begin(), lower_forms.end(),
                     [&](std::string_view form) { return unicode::EqualAsciiNoCase(text, form); });
}

std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

size_t DigitRun(std::string_view text, size_t position) {
  size_t end = position;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - position;
}

// Drops a leading sign and a leading currency sign, in either order.
std::string_view WithoutSignAndCurrency(std::string_view text) {
  bool sign_seen = false, currency_seen = false;
  for (bool progress = true; progress;) {
    progress = false;
    if (!sign_seen && !text.empty() && (text.front() == '+' || text.front() == '-')) {
      text.remove_prefix(1);
      sign_seen = progress = true;
    }
    for (std::string_view currency : {"$", "\u20AC", "\u00A3", "\u00A5"}) {
      if (!currency_seen && text.starts_with(currency)) {
        text.remove_prefix(currency.size());
        currency_seen = progress = true;
      }
    }
  }
  return text;
}

bool IsUnsignedNumber(std::string_view text) {
  size_t position = 0;
  const size_t whole_digits = DigitRun(text, 0);
  position += whole_digits;
  if (whole_digits > 0) {
    // A thousands group: a separator and exactly three digits.
    while (position < text.size() && (text[position] == ',' || text[position] == '.') &&
           DigitRun(text, position + 1) == 3) {
      position += 4;
    }
  }
  size_t decimal_digits = 0;
  if (position < text.size() && (text[position] == '.' || text[position] == ',')) {
    decimal_digits = DigitRun(text, position + 1);
    position += 1 + decimal_digits;
  }
  if (whole_digits == 0 && decimal_digits == 0) return false;
  if (position < text.size() && (text[position] == 'e' || text[position] == 'E')) {
    size_t exponent = position + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const size_t exponent_digits = DigitRun(text, exponent);
    if (exponent_digits == 0) return false;
    position = exponent + exponent_digits;
  }
  if (position < text.size() && text[position] == '%') ++position;
  return position == text.size();
}

bool IsNumber(std::string_view text) {
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    text = text.substr(1, text.size() - 2);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return false;
  }
  return IsUnsignedNumber(WithoutSignAndCurrency(text));
}

bool IsFraction(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  size_t position = DigitRun(text, 0);
  if (position == 0) return false;
  if (position < text.size() && text[position] == ' ') {
    ++position;
    const size_t numerator = DigitRun(text, position);
    if (numerator == 0) return false;
    position += numerator;
  }
  if (position >= text.size() || text[position] != '/') return false;
  const size_t denominator = DigitRun(text, position + 1);
  return denominator > 0 && position + 1 + denominator == text.size();
}

// Dates and times are read as a sequence of tokens: runs of digits, runs of
// letters, and the separators between them.
struct Token {
  enum Kind { kNumber, kWord, kSeparator } kind;
  std::string_view text;
  char separator = 0;  // for kSeparator: one of " -/.,:"
};

// False when the entry holds a character that no date or time holds.
bool Tokenize(std::string_view text, std::vector<Token>& tokens) {
  size_t position = 0;
  while (position < text.size()) {
    const char c = text[position];
    size_t end = position + 1;
    if (IsDigit(c)) {
      while (end < text.size() && IsDigit(text[end])) ++end;
      tokens.push_back({Token::kNumber, text.substr(position, end - position)});
    } else if (IsLetter(c)) {
      while (end < text.size() && IsLetter(text[end])) ++end;
      tokens.push_back({Token::kWord, text.substr(position, end - position)});
    } else if (c == ' ' || c == '-' || c == '/' || c == '.' || c == ',' || c == ':') {
      // Blanks after a separator, or more than one blank, count as one.
      while (end < text.size() && text[end] == ' ') ++end;
      tokens.push_back({Token::kSeparator, text.substr(position, end - position), c});
    } else {
      return false;
    }
    position = end;
  }
  return true;
}

using Tokens = std::span<const Token>;

int NumberValue(std::string_view digits) {
  if (digits.size() > 4) return 100000;
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool IsSeparator(const Token& token, std::string_view allowed) {
  return token.kind == Token::kSeparator && allowed.find(token.separator) != std::string_view::npos;
}

bool IsMonthNumber(std::string_view digits) {
  const int value = NumberValue(digits);
  return digits.size() <= 2 && value >= 1 && value <= 12;
}
bool IsDayNumber(std::string_view digits) {
  const int value = NumberValue(digits);
  return digits.size() <= 2 && value >= 1 && value <= 31;
}
bool IsYearNumber(std::string_view digits) {
  return digits.size() == 2 || digits.size() == 4;
}

bool IsMonthName(std::string_view word) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "january", "february", "march",     "april",   "may",      "june",
      "july",    "august",   "september", "october", "november", "december"};
  if (unicode::EqualAsciiNoCase(word, "sept")) return true;
  return std::any_of(kMonths.begin(), kMonths.end(), [&](std::string_view month) {
    return unicode::EqualAsciiNoCase(word, month) ||
           unicode::EqualAsciiNoCase(word, month.substr(0, 3));
  });
}

bool IsNumericDate(Tokens tokens) {
  if (tokens.size() != 3 && tokens.size() != 5) return false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const bool wanted_number = i % 2 == 0;
    if (wanted_number ? tokens[i].kind != Token::kNumber
                      : !(IsSeparator(tokens[i], "/-.") && tokens[i].text.size() == 1 &&
                          tokens[i].separator == tokens[1].separator)) {
      return false;
    }
  }
  const std::string_view first = tokens[0].text, second = tokens[2].text;
  if (tokens.size() == 3) {
    // Month and day in either order, or a month and a year in either order.
    return (IsMonthNumber(first) && (IsDayNumber(second) || IsYearNumber(second))) ||
           (IsMonthNumber(second) && (IsDayNumber(first) || IsYearNumber(first)));
  }
  const std::string_view third = tokens[4].text;
  if (first.size() == 4) return IsMonthNumber(second) && IsDayNumber(third);
  return IsYearNumber(third) && ((IsMonthNumber(first) && IsDayNumber(second)) ||
                                 (IsDayNumber(first) && IsMonthNumber(second)));
}

bool IsNamedMonthDate(Tokens tokens) {
  if (tokens.size() != 3 && tokens.size() != 5) return false;
  int month_names = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (i % 2 == 1) {
      if (!IsSeparator(token, " -/.,")) return false;
    } else if (token.kind == Token::kWord) {
      if (!IsMonthName(token.text)) return false;
      ++month_names;
    } else if (!(IsDayNumber(token.text) || IsYearNumber(token.text))) {
      return false;
    }
  }
  return month_names == 1;
}

bool IsDate(Tokens tokens) {
  return IsNumericDate(tokens) || IsNamedMonthDate(tokens);
}

bool IsTime(Tokens tokens) {
  if (!tokens.empty() && tokens.back().kind == Token::kWord) {
    if (!IsOneOf(tokens.back().text, {"am", "pm", "a", "p"})) return false;
    tokens = tokens.first(tokens.size() - 1);
    if (!tokens.empty() && IsSeparator(tokens.back(), " "))
      tokens = tokens.first(tokens.size() - 1);
    // An hour alone is a time only with AM or PM.
    if (tokens.size() == 1) return tokens[0].kind == Token::kNumber && tokens[0].text.size() <= 2;
  }
  // Decimals of the seconds (or of the minutes in minutes:seconds.decimals).
  if (tokens.size() >= 5 && IsSeparator(tokens[tokens.size() - 2], ".") &&
      tokens[tokens.size() - 2].text.size() == 1 && tokens.back().kind == Token::kNumber) {
    tokens = tokens.first(tokens.size() - 2);
  }
  if (tokens.size() != 3 && tokens.size() != 5) return false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (i % 2 == 1 ? !(IsSeparator(token, ":") && token.text.size() == 1)
                   : !(token.kind == Token::kNumber && token.text.size() <= 2)) {
      return false;
    }
  }
  return true;
}

bool IsDateTime(Tokens tokens) {
  for (size_t i = 1; i + 1 < tokens.size(); ++i) {
    if (IsSeparator(tokens[i], " ") && IsDate(tokens.first(i)) && IsTime(tokens.subspan(i + 1))) {
      return true;
    }
  }
  return false;
}

bool IsDateOrTime(std::string_view text) {
  std::vector<Token> tokens;
  if (!Tokenize(text, tokens)) return false;
  return IsDate(tokens) || IsTime(tokens) || IsDateTime(tokens);
}

}  // namespace

bool ReadsAsValue(std::string_view entry) {
  const std::string_view text = TrimBlanks(entry);
  if (IsOneOf(text, {"true", "false", "#null!", "#div/0!", "#value!", "#ref!", "#name?", "#num!",
                     "#n/a"})) {
    return true;
  }
  // Every other value holds a digit; most member names hold none.
  if (std::none_of(text.begin(), text.end(), IsDigit)) return false;
  return IsNumber(text) || IsFraction(text) || IsDateOrTime(text);
}

}  // namespace report
