// The program's texts as the tests expect them, byte for byte, from the
// tests' own copy in dialogue_texts.txt under the program's names for them
// (kCongedo, kRigheDelMenu, ...), with helpers, named as the lines they make,
// for the lines that carry numbers. The helpers, one function for every file
// of the tests, read the texts that are constants from the start.
#ifndef CONTO_TESTS_DIALOGUE_TEXTS_H_
#define CONTO_TESTS_DIALOGUE_TEXTS_H_

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "dialogue_texts_file.h"

// The text with each %s replaced by the next of `numbers`. Numbers that do
// not fit its %s stop the tests at once: a slip must not pass for a text.
inline std::string Filled(std::string text,
                          std::initializer_list<std::string> numbers) {
  auto number = numbers.begin();
  for (std::size_t at = text.find("%s"); at != std::string::npos;
       at = text.find("%s", at)) {
    if (number == numbers.end()) break;
    text.replace(at, 2, *number);
    at += number->size();
    ++number;
  }
  if (number != numbers.end() || text.find("%s") != std::string::npos) {
    std::fprintf(stderr, "dialogue_texts.txt: %zu numbers for %s",
                 numbers.size(), text.c_str());
    std::abort();
  }
  return text;
}

inline std::string Versato(const std::string& balance,
                           const std::string& amount) {
  return Filled(dialogue_texts::kVersato, {balance, amount});
}

inline std::string SaldoAttuale(const std::string& shown) {
  return Filled(dialogue_texts::kSaldoAttuale, {shown});
}

inline std::string Conteggio(const std::string& deposits,
                             const std::string& withdrawals) {
  return Filled(dialogue_texts::kConteggio, {deposits, withdrawals});
}

// The reset display, which always shows 0 before the balance.
inline std::string Azzerramento(const std::string& shown) {
  return Filled(dialogue_texts::kAzzerramento, {"0", shown});
}

// The failure lines on standard error, with the system's reason.
inline std::string LetturaImpossibile(const std::string& reason) {
  return Filled(dialogue_texts::kLetturaImpossibile, {reason});
}

inline std::string ScritturaImpossibile(const std::string& reason) {
  return Filled(dialogue_texts::kScritturaImpossibile, {reason});
}

#endif  // CONTO_TESTS_DIALOGUE_TEXTS_H_
