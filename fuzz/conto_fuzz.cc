// Feeds each input as standard input to the program's own menu loop and
// checks what must hold for every input: the loop returns normally, the
// output ends with the goodbye line, and every line is one the program may
// write. Then runs it again with an output that fails part way, which the
// loop must report, having written nothing after the failure.
//
// Only the program is built for coverage, not this file: the checks here use
// plain character tests, so that the fuzzer steers by the program's branches
// and spends its time running the program.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue_texts.h"
#include "menu.h"
#include "scripted_buffers.h"
#include "standard_streams.h"

namespace {

// The lines of `text`, each without its newline.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    lines.push_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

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

bool TakeInteger(std::string_view& text) {
  TakeChar(text, '-');
  return TakeCount(text);
}

// As printed with six significant digits: an integer, then maybe a fraction
// without trailing zeros, then maybe an exponent of two digits or more.
bool TakeBalance(std::string_view& text) {
  if (!TakeInteger(text)) return false;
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

bool MayWrite(std::string_view line) {
  for (const std::string_view form : LineForms()) {
    if (Matches(line, form)) return true;
  }
  return false;
}

[[noreturn]] void Fail(const std::string& what, const std::string& output) {
  std::cerr << "conto_fuzz: " << what << "\n--- output ---\n"
            << output << "--- end ---\n";
  std::abort();
}

// Runs the input again with an output that fails after `capacity`
// characters: the run must stop there, with what it wrote until then, and
// report the failure; or end as before if all of the output fitted.
void CheckFailingOutput(const std::string& input, const std::string& output,
                        std::size_t capacity) {
  std::stringbuf input_buffer(input);
  FailingOutput failing(capacity);
  EsitoDialogo outcome;
  {
    StandardStreams streams(&input_buffer, &failing);
    outcome = esegui_dialogo();
  }
  const bool fits = capacity >= output.size();
  if (outcome !=
      (fits ? EsitoDialogo::concluso : EsitoDialogo::scrittura_fallita)) {
    Fail("a failed write was not reported as such", failing.written());
  }
  if (failing.written() != output.substr(0, capacity)) {
    Fail("the output written before the failure differs", failing.written());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string output;
  {
    StandardStreams streams(input);
    if (esegui_dialogo() != EsitoDialogo::concluso) {
      Fail("the run did not end normally", streams.TakeOutput());
    }
    output = streams.TakeOutput();
  }

  if (output.size() < kCongedo.size() ||
      output.compare(output.size() - kCongedo.size(), kCongedo.size(),
                     kCongedo) != 0) {
    Fail("the output does not end with the goodbye line", output);
  }
  for (const std::string_view line : Lines(output)) {
    if (!MayWrite(line)) {
      Fail("a line the program may not write: " + std::string(line), output);
    }
  }

  // Where the output fails follows from every byte of the input, so that
  // each mutation moves it.
  std::size_t sum = 0;
  for (std::size_t i = 0; i < size; ++i) sum += data[i];
  CheckFailingOutput(input, output, sum % (output.size() + 1));
  return 0;
}
