// The lines that the program may write, which the fuzz target holds every
// line of its output to: each of the tests' texts, with each number in the
// form that the program prints it.
#ifndef CONTO_FUZZ_LINE_FORMS_H_
#define CONTO_FUZZ_LINE_FORMS_H_

#include <string_view>
#include <vector>

// The lines of `text`, each without its newline.
std::vector<std::string_view> Lines(std::string_view text);

// Whether the program may write `line`, given without its newline.
bool MayWrite(std::string_view line);

#endif  // CONTO_FUZZ_LINE_FORMS_H_
