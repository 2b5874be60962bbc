#include "menu.h"

#include <cstdint>
#include <iostream>

#include "account.h"
#include "reader.h"

namespace {

// The menu's own refusal: a choice outside the menu, or a value that cannot be
// read. Amounts that can be read are judged by the account, with its own line.
constexpr char kRifiuto[] = "Hai inseritoun valore sbagliato. Rprova!";

// What a read leaves the loop with: a value, a refusal already answered, or
// nothing more to read, because the input has ended or a stream has failed.
enum class Passo { valore, rifiutato, fine };

// Reads the next value. One that cannot be read is refused and the rest of its
// line dropped. A failed write is noticed here, before anything more is read.
template <typename Numero>
Passo leggi_valore(Lettore& lettore, Numero& numero) {
  if (!std::cout) return Passo::fine;
  switch (lettore.leggi(numero)) {
    case Lettura::valore:
      return Passo::valore;
    case Lettura::sbagliata:
      // Input that fails while its line is dropped stops the run at once.
      if (!lettore.scarta_riga()) return Passo::fine;
      std::cout << kRifiuto << std::endl;
      return Passo::rifiutato;
    case Lettura::fine:
    case Lettura::guasto:
      break;
  }
  return Passo::fine;
}

// Says goodbye, unless a stream has failed, and tells how the run ended.
Esito concludi() {
  if (std::cin.bad()) return Esito::lettura_fallita;
  if (std::cout) std::cout << "grazie per aver scelto noi!!!" << std::endl;
  return std::cout ? Esito::concluso : Esito::scrittura_fallita;
}

void scrivi_menu() {
  std::cout << "scegli una delle seguenti opzioni:" << std::endl
            << "*************************************" << std::endl
            << " versamento(1)" << std::endl
            << " prelevare(2)" << std::endl
            << " numerazione(3)" << std::endl
            << " visualizzazione(4)" << std::endl
            << " azzerramento(5)" << std::endl
            << " esci(6)" << std::endl;
}

Passo chiedi_importo(Lettore& lettore, const char* domanda,
                     std::int32_t& importo) {
  std::cout << domanda << std::endl;
  return leggi_valore(lettore, importo);
}

// Carries out one choice other than exit. Returns false once nothing more can
// be read.
bool esegui_scelta(conto& account, Lettore& lettore, std::int32_t scelta) {
  std::int32_t importo = 0;
  switch (scelta) {
    case 1: {
      const Passo passo = chiedi_importo(
          lettore, "quanto importo vuoi versare al saldo? ", importo);
      if (passo != Passo::valore) return passo == Passo::rifiutato;
      account.versamento(importo);
      return true;
    }
    case 2: {
      const Passo passo = chiedi_importo(
          lettore, "quanto importo vuoi prelevare dal saldo? ", importo);
      if (passo != Passo::valore) return passo == Passo::rifiutato;
      // The new balance ends no line: the next menu follows it directly.
      if (const auto saldo = account.prelevare(importo)) std::cout << *saldo;
      return true;
    }
    case 3:
      account.numerazione();
      return true;
    case 4:
      account.visualizzazione();
      return true;
    case 5:
      account.azzerramento(0);
      return true;
    default:
      std::cout << kRifiuto << std::endl;
      return true;
  }
}

}  // namespace

Esito esegui_dialogo() {
  Lettore lettore(std::cin);
  float saldo_iniziale = 0;
  for (;;) {
    std::cout << " Qual e' il valore iniziale del tuo saldo? " << std::endl;
    const Passo passo = leggi_valore(lettore, saldo_iniziale);
    if (passo == Passo::fine) return concludi();
    if (passo == Passo::valore) break;
  }

  conto account(saldo_iniziale);
  for (;;) {
    scrivi_menu();
    std::int32_t scelta = 0;
    const Passo passo = leggi_valore(lettore, scelta);
    if (passo == Passo::fine) return concludi();
    if (passo == Passo::rifiutato) continue;
    if (scelta == 6) return concludi();
    if (!esegui_scelta(account, lettore, scelta)) return concludi();
  }
}
