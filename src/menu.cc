#include "menu.h"

#include <cstdint>
#include <iostream>

#include "account.h"
#include "reader.h"
#include "texts.h"

namespace {

// The menu's choices, by the numbers that its lines show (a test types each
// line's number). Users' scripts type them: a new choice takes the next free
// number, and its line goes after exit's.
enum Scelta : std::int32_t {
  kSceltaVersamento = 1,
  kSceltaPrelievo = 2,
  kSceltaNumerazione = 3,
  kSceltaVisualizzazione = 4,
  kSceltaAzzerramento = 5,
  kSceltaEsci = 6,
};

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

// Asks for an amount and hands it to `operazione`; a refused answer was
// answered already. Returns false once nothing more can be read.
template <typename Operazione>
bool chiedi_importo(Lettore& lettore, const char* domanda,
                    Operazione operazione) {
  std::cout << domanda << std::endl;
  std::int32_t importo = 0;
  const EsitoDomanda esito = leggi_valore(lettore, importo);
  if (esito == EsitoDomanda::risposta) operazione(importo);
  return esito != EsitoDomanda::fine;
}

// Carries out one choice other than exit. Returns false once nothing more can
// be read.
bool esegui_scelta(conto& conto_utente, Lettore& lettore, std::int32_t scelta) {
  switch (scelta) {
    case kSceltaVersamento:
      return chiedi_importo(
          lettore, kDomandaVersamento,
          [&](std::int32_t importo) { conto_utente.versamento(importo); });
    case kSceltaPrelievo:
      return chiedi_importo(
          lettore, kDomandaPrelievo, [&](std::int32_t importo) {
            // The new balance ends no line: the next menu follows it directly.
            if (const auto saldo = conto_utente.prelevare(importo))
              std::cout << *saldo;
          });
    case kSceltaNumerazione:
      conto_utente.numerazione();
      return true;
    case kSceltaVisualizzazione:
      conto_utente.visualizzazione();
      return true;
    case kSceltaAzzerramento:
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
