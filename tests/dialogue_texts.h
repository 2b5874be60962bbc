// The program's texts as the tests expect them, byte for byte, taken from the
// tests' own copy in dialogue_texts.txt under the program's names for them,
// with helpers, named as the lines they make, for the lines that carry
// numbers.
#ifndef CONTO_TESTS_DIALOGUE_TEXTS_H_
#define CONTO_TESTS_DIALOGUE_TEXTS_H_

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string>

#include "dialogue_texts_file.h"

// The text named `name`, each of its lines ended by a newline, with every %s
// replaced by the next of `numbers`. A name the file lacks, or numbers that
// do not fit its %s, stop the tests at once: a typo must not pass for a text.
inline std::string Text(const std::string& name,
                        std::initializer_list<std::string> numbers = {}) {
  std::istringstream file(kDialogueTextsFile);
  std::string text;
  for (std::string line; std::getline(file, line);) {
    if (line.size() > name.size() + 2 &&
        line.compare(0, name.size() + 2, name + " \"") == 0 &&
        line.back() == '"') {
      text += line.substr(name.size() + 2, line.size() - name.size() - 3);
      text += '\n';
    }
  }
  auto number = numbers.begin();
  for (std::size_t at = text.find("%s"); at != std::string::npos;
       at = text.find("%s", at)) {
    if (number == numbers.end()) break;
    text.replace(at, 2, *number);
    at += number->size();
    ++number;
  }
  if (text.empty() || number != numbers.end() ||
      text.find("%s") != std::string::npos) {
    std::fprintf(stderr, "dialogue_texts.txt: no text %s for %zu numbers\n",
                 name.c_str(), numbers.size());
    std::abort();
  }
  return text;
}

// Not inline, so each file of the tests has its own: the library they link
// holds the program's texts under the same names, and an inline definition
// would be one object with the program's.
const std::string kDomandaSaldoIniziale = Text("kDomandaSaldoIniziale");
const std::string kRigheDelMenu = Text("kRigheDelMenu");
const std::string kDomandaVersamento = Text("kDomandaVersamento");
const std::string kDomandaPrelievo = Text("kDomandaPrelievo");
const std::string kRifiutoDelMenu = Text("kRifiutoDelMenu");
const std::string kRifiutoDelConto = Text("kRifiutoDelConto");
const std::string kCongedo = Text("kCongedo");

// The first choice past the menu: one more than the largest number in
// parentheses that ends one of its lines.
const int kPrimaSceltaLibera = [] {
  int largest = 0;
  for (std::size_t end = kRigheDelMenu.find(")\n"); end != std::string::npos;
       end = kRigheDelMenu.find(")\n", end + 1)) {
    const std::size_t open = kRigheDelMenu.rfind('(', end);
    if (open != std::string::npos && open + 1 < end &&
        kRigheDelMenu.find_first_not_of("0123456789", open + 1) == end) {
      largest = std::max(largest, std::atoi(kRigheDelMenu.c_str() + open + 1));
    }
  }
  if (largest == 0) {
    std::fprintf(stderr, "dialogue_texts.txt: the menu numbers no choice\n");
    std::abort();
  }
  return largest + 1;
}();

inline std::string Versato(const std::string& balance,
                           const std::string& amount) {
  return Text("kVersato", {balance, amount});
}

inline std::string SaldoAttuale(const std::string& shown) {
  return Text("kSaldoAttuale", {shown});
}

inline std::string Conteggio(const std::string& deposits,
                             const std::string& withdrawals) {
  return Text("kConteggio", {deposits, withdrawals});
}

// The reset display, which always shows 0 before the balance.
inline std::string Azzerramento(const std::string& shown) {
  return Text("kAzzerramento", {"0", shown});
}

// The failure lines on standard error, with the system's reason.
inline std::string LetturaImpossibile(const std::string& reason) {
  return Text("kLetturaImpossibile", {reason});
}

inline std::string ScritturaImpossibile(const std::string& reason) {
  return Text("kScritturaImpossibile", {reason});
}

#endif  // CONTO_TESTS_DIALOGUE_TEXTS_H_
