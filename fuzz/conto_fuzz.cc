// Feeds each input as standard input to the program's own menu loop and
// checks what must hold for every input: the loop returns 0, the output ends
// with the goodbye line, and every line is one the program may write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <unordered_set>

#include "dialogue_texts.h"
#include "menu.h"
#include "standard_streams.h"

namespace {

// The lines the program writes without a number in them.
bool IsFixedLine(const std::string& line) {
  static const std::unordered_set<std::string> fixed = [] {
    std::unordered_set<std::string> lines = {"Il saldo adesso e' azzerrato: 0"};
    std::istringstream texts(kStart + kMenu + kDeposit + kWithdraw +
                             kMenuRefusal + kAccountRefusal + kGoodbye);
    for (std::string text; std::getline(texts, text);) lines.insert(text);
    return lines;
  }();
  return fixed.count(line) > 0;
}

// The lines that carry a number, each number in its format.
const std::regex& NumberedLine() {
  static const std::regex line([] {
    const std::string integer = "-?(0|[1-9][0-9]*)";
    const std::string count = "(0|[1-9][0-9]*)";
    const std::string balance =
        "-?(0|[1-9][0-9]*)(\\.[0-9]*[1-9])?(e[-+][0-9][0-9]+)?";
    const std::string lines[] = {
        integer + "scegli una delle seguenti opzioni:",
        "Il tuo saldo adesso e' di " + balance +
            " euro, hai versato un totale di [1-9][0-9]* euro",
        "Hai effettuato un versamento " + count + "volte",
        "hai effettuato un prelievo" + count + " volte",
        "Il tuosaldo attuale e' di: " + balance,
        "Il saldo adesso e' tornato normale: " + balance,
    };
    std::string any;
    for (const std::string& one : lines) any += (any.empty() ? "" : "|") + one;
    return "(" + any + ")";
  }());
  return line;
}

void Require(bool holds, const char* what, const std::string& output) {
  if (holds) return;
  std::cerr << "conto_fuzz: " << what << "\n--- output ---\n"
            << output << "--- end ---\n";
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  StandardStreams streams(
      std::string(reinterpret_cast<const char*>(data), size));
  const Esito esito = esegui_dialogo();
  const std::string output = streams.TakeOutput();

  Require(esito == Esito::concluso, "the run did not end normally", output);
  Require(output.size() >= kGoodbye.size() &&
              output.compare(output.size() - kGoodbye.size(), kGoodbye.size(),
                             kGoodbye) == 0,
          "the output does not end with the goodbye line", output);
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    Require(IsFixedLine(line) || std::regex_match(line, NumberedLine()),
            ("a line the program may not write: " + line).c_str(), output);
  }
  return 0;
}
