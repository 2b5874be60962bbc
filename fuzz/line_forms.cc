#include "line_forms.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue_texts.h"

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    lines.push_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

namespace {

// The lines the program may write. In each, %i stands for an integer, %c for
// a count, %p for a whole number above 0 and %b for a balance.
const std::vector<std::string_view>& LineForms() {
  static const std::string texts =
      kDomandaSaldoIniziale + kRigheDelMenu + kDomandaVersamento +
      kDomandaPrelievo + kRifiutoDelMenu + kRifiutoDelConto + kCongedo +
      Versato("%b", "%p") + SaldoAttuale("%b") + Azzerramento("%b") +
      Conteggio("%c", "%c") + "%i" + kRigheDelMenu;
  static const std::vector<std::string_view> forms = Lines(texts);
  return forms;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Each Take... drops its piece from the front of `text` and says whether it
// was there; what it drops on false does not matter, as the line is refused.

bool TakeChar(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

// Returns the digits it took.
std::string_view TakeDigits(std::string_view& text) {
  std::size_t size = 0;
  while (size < text.size() && IsDigit(text[size])) ++size;
  const std::string_view digits = text.substr(0, size);
  text.remove_prefix(size);
  return digits;
}

// 0, or digits not starting with 0.
bool TakeCount(std::string_view& text) {
  const std::string_view digits = TakeDigits(text);
  return digits == "0" || (!digits.empty() && digits.front() != '0');
}

bool TakePositive(std::string_view& text) {
  return !text.empty() && text.front() != '0' && TakeCount(text);
}

// An int as printed: never -0, which only a float's sign can give.
bool TakeInteger(std::string_view& text) {
  return TakeChar(text, '-') ? TakePositive(text) : TakeCount(text);
}

// As printed with six significant digits: a count, after a minus for any
// negative float, -0 too, then maybe a fraction without trailing zeros, then
// maybe an exponent of two digits or more.
bool TakeBalance(std::string_view& text) {
  TakeChar(text, '-');
  if (!TakeCount(text)) return false;
  if (TakeChar(text, '.')) {
    const std::string_view fraction = TakeDigits(text);
    if (fraction.empty() || fraction.back() == '0') return false;
  }
  if (TakeChar(text, 'e')) {
    if (!TakeChar(text, '-') && !TakeChar(text, '+')) return false;
    if (TakeDigits(text).size() < 2) return false;
  }
  return true;
}

bool TakeNumber(std::string_view& text, char kind) {
  switch (kind) {
    case 'i':
      return TakeInteger(text);
    case 'c':
      return TakeCount(text);
    case 'p':
      return TakePositive(text);
    case 'b':
      return TakeBalance(text);
  }
  std::abort();  // a form with an unknown kind of number
}

bool Matches(std::string_view line, std::string_view form) {
  while (!form.empty()) {
    if (form.front() == '%') {
      if (!TakeNumber(line, form[1])) return false;
      form.remove_prefix(2);
    } else {
      if (!TakeChar(line, form.front())) return false;
      form.remove_prefix(1);
    }
  }
  return line.empty();
}

}  // namespace

bool MayWrite(std::string_view line) {
  for (const std::string_view form : LineForms()) {
    if (Matches(line, form)) return true;
  }
  return false;
}
