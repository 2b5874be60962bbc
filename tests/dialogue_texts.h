// The program's texts as the tests expect them, byte for byte, taken from the
// tests' own copy in dialogue_texts.txt, with helpers for the lines that
// carry numbers.
#ifndef CONTO_TESTS_DIALOGUE_TEXTS_H_
#define CONTO_TESTS_DIALOGUE_TEXTS_H_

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

inline const std::string kStart = Text("start");
inline const std::string kMenu = Text("menu");
inline const std::string kDeposit = Text("deposit");
inline const std::string kWithdraw = Text("withdraw");
inline const std::string kMenuRefusal = Text("menu_refusal");
inline const std::string kAccountRefusal = Text("account_refusal");
inline const std::string kGoodbye = Text("goodbye");

inline std::string Deposited(const std::string& balance,
                             const std::string& amount) {
  return Text("deposited", {balance, amount});
}

inline std::string Balance(const std::string& shown) {
  return Text("balance", {shown});
}

inline std::string Counts(const std::string& deposits,
                          const std::string& withdrawals) {
  return Text("counts", {deposits, withdrawals});
}

// The reset display, which always shows 0 before the balance.
inline std::string Reset(const std::string& shown) {
  return Text("reset", {"0", shown});
}

// The failure lines on standard error, with the system's reason.
inline std::string CannotRead(const std::string& reason) {
  return Text("cannot_read", {reason});
}

inline std::string CannotWrite(const std::string& reason) {
  return Text("cannot_write", {reason});
}

#endif  // CONTO_TESTS_DIALOGUE_TEXTS_H_
