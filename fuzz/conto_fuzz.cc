// Feeds each input as standard input to the program's own menu loop and
// checks what must hold for every input: the loop returns normally, the
// output ends with the goodbye line, and every line is one the program may
// write (line_forms.h). Then runs it again with an output that fails part
// way, which the loop must report, having written nothing after the failure.
//
// Only the program is built for coverage, not this file nor the line forms:
// their checks use plain character tests, so that the fuzzer steers by the
// program's branches and spends its time running the program.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue_texts.h"
#include "line_forms.h"
#include "menu.h"
#include "scripted_buffers.h"
#include "standard_streams.h"

namespace {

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
