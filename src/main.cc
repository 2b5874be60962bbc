#include <cstdio>
#include <cstring>
#include <iostream>

#include "descriptor_buffers.h"
#include "menu.h"

namespace {

// The standard descriptors, the same numbers on POSIX and Windows.
constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;

// Writes the one line that says why the run failed, with the system's reason
// when there is one. One formatted call puts the whole line out in a single
// write, so it never interleaves with another process's output.
int segnala(const char* cosa, int errore) {
  if (errore != 0) {
    std::fprintf(stderr, "conto: %s: %s\n", cosa, std::strerror(errore));
  } else {
    std::fprintf(stderr, "conto: %s\n", cosa);
  }
  return 1;
}

}  // namespace

int main() {
  DescriptorInputBuffer ingresso(kStandardInput);
  DescriptorOutputBuffer uscita(kStandardOutput);
  std::streambuf* const cin_originale = std::cin.rdbuf(&ingresso);
  std::streambuf* const cout_originale = std::cout.rdbuf(&uscita);
  const Esito esito = esegui_dialogo();
  // The standard streams outlive these buffers.
  std::cin.rdbuf(cin_originale);
  std::cout.rdbuf(cout_originale);

  switch (esito) {
    case Esito::concluso:
      return 0;
    case Esito::lettura_fallita:
      return segnala("impossibile leggere dall'ingresso standard",
                     ingresso.error());
    case Esito::scrittura_fallita:
      return segnala("impossibile scrivere sull'uscita standard",
                     uscita.error());
  }
  return 1;
}
