#include <cstdio>
#include <cstring>
#include <iostream>

#include "descriptor_buffers.h"
#include "menu.h"
#include "texts.h"

namespace {

// 0 and 1 on POSIX and Windows alike.
constexpr int kIngressoStandard = 0;
constexpr int kUscitaStandard = 1;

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
  DescriptorInputBuffer ingresso(kIngressoStandard);
  DescriptorOutputBuffer uscita(kUscitaStandard);
  std::streambuf* const cin_originale = std::cin.rdbuf(&ingresso);
  std::streambuf* const cout_originale = std::cout.rdbuf(&uscita);
  const EsitoDialogo esito = esegui_dialogo();
  // The standard streams outlive these buffers.
  std::cin.rdbuf(cin_originale);
  std::cout.rdbuf(cout_originale);

  switch (esito) {
    case EsitoDialogo::concluso:
      return 0;
    case EsitoDialogo::lettura_fallita:
      return segnala(kLetturaImpossibile, ingresso.error());
    case EsitoDialogo::scrittura_fallita:
      return segnala(kScritturaImpossibile, uscita.error());
  }
  return 1;
}
