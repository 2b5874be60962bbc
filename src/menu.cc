#include "menu.h"

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string_view>

#include "account.h"
#include "reader.h"
#include "texts.h"

namespace {

// The number a menu line ends with, in parentheses; 0 for a line without one.
constexpr std::int32_t numero_della_riga(std::string_view riga) {
  const std::size_t aperta = riga.rfind('(');
  if (aperta == std::string_view::npos || riga.back() != ')') return 0;
  std::int32_t numero = 0;
  for (const char cifra : riga.substr(aperta + 1, riga.size() - aperta - 2)) {
    if (cifra < '0' || cifra > '9') return 0;
    numero = numero * 10 + (cifra - '0');
  }
  return numero;
}

constexpr std::int32_t kSceltaEsci = numero_della_riga(kRigaEsci);
static_assert(kSceltaEsci > 0, "exit's line shows exit's number");

// What a question leaves the loop with: an answer to act on, a refusal
// already written, or nothing more to read, because the input has ended or a
// stream has failed.
enum class EsitoDomanda { risposta, rifiutata, fine };

// Reads the next value. One that cannot be read is refused and the rest of its
// line dropped. A failed write is noticed here, before anything more is read.
template <typename Numero>
EsitoDomanda leggi_valore(Lettore& lettore, Numero& numero) {
  if (!std::cout) return EsitoDomanda::fine;
  switch (lettore.leggi(numero)) {
    case EsitoLettura::numero:
      return EsitoDomanda::risposta;
    case EsitoLettura::sbagliata:
      // Input that fails while its line is dropped stops the run at once.
      if (!lettore.scarta_riga()) return EsitoDomanda::fine;
      std::cout << kRifiutoDelMenu << std::endl;
      return EsitoDomanda::rifiutata;
    case EsitoLettura::fine:
    case EsitoLettura::guasto:
      break;
  }
  return EsitoDomanda::fine;
}

// Says goodbye, unless a stream has failed, and tells how the run ended.
EsitoDialogo concludi() {
  if (std::cin.bad()) return EsitoDialogo::lettura_fallita;
  if (std::cout) std::cout << kCongedo << std::endl;
  return std::cout ? EsitoDialogo::concluso : EsitoDialogo::scrittura_fallita;
}

void scrivi_menu() {
  for (const char* riga : kRigheDelMenu) std::cout << riga << std::endl;
}

EsitoDomanda chiedi_importo(Lettore& lettore, const char* domanda,
                            std::int32_t& importo) {
  std::cout << domanda << std::endl;
  return leggi_valore(lettore, importo);
}

// Carries out one choice other than exit. Returns false once nothing more can
// be read.
bool esegui_scelta(conto& conto_utente, Lettore& lettore, std::int32_t scelta) {
  std::int32_t importo = 0;
  switch (scelta) {
    case 1: {
      const EsitoDomanda esito =
          chiedi_importo(lettore, kDomandaVersamento, importo);
      if (esito != EsitoDomanda::risposta)
        return esito == EsitoDomanda::rifiutata;
      conto_utente.versamento(importo);
      return true;
    }
    case 2: {
      const EsitoDomanda esito =
          chiedi_importo(lettore, kDomandaPrelievo, importo);
      if (esito != EsitoDomanda::risposta)
        return esito == EsitoDomanda::rifiutata;
      // The new balance ends no line: the next menu follows it directly.
      if (const auto saldo = conto_utente.prelevare(importo))
        std::cout << *saldo;
      return true;
    }
    case 3:
      conto_utente.numerazione();
      return true;
    case 4:
      conto_utente.visualizzazione();
      return true;
    case 5:
      conto_utente.azzerramento(0);
      return true;
    default:
      std::cout << kRifiutoDelMenu << std::endl;
      return true;
  }
}

}  // namespace

EsitoDialogo esegui_dialogo() {
  Lettore lettore(std::cin);
  float saldo_iniziale = 0;
  for (;;) {
    std::cout << kDomandaSaldoIniziale << std::endl;
    const EsitoDomanda esito = leggi_valore(lettore, saldo_iniziale);
    if (esito == EsitoDomanda::fine) return concludi();
    if (esito == EsitoDomanda::risposta) break;
  }

  conto conto_utente(saldo_iniziale);
  for (;;) {
    scrivi_menu();
    std::int32_t scelta = 0;
    const EsitoDomanda esito = leggi_valore(lettore, scelta);
    if (esito == EsitoDomanda::fine) return concludi();
    if (esito == EsitoDomanda::rifiutata) continue;
    if (scelta == kSceltaEsci) return concludi();
    if (!esegui_scelta(conto_utente, lettore, scelta)) return concludi();
  }
}
