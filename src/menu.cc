#include "menu.h"

#include <cstdint>
#include <iostream>
#include <limits>

#include "account.h"

namespace {

constexpr char kSceltaRifiutata[] = "Hai inseritoun valore sbagliato. Rprova!";

enum class Lettura { valore, sbagliata, fine };

// Reads the next number. Only white space before the end of the input (or an
// input that cannot be read at all) counts as the end; anything else that does
// not form a number is a wrong value, dropped up to the end of its line.
template <typename Numero>
Lettura leggi(Numero& numero) {
  if (!(std::cin >> std::ws).good()) return Lettura::fine;
  if (std::cin >> numero) return Lettura::valore;
  std::cin.clear();
  std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  return Lettura::sbagliata;
}

// Writes the prompt and reads an amount, refusing one that cannot be read.
Lettura chiedi_importo(const char* domanda, std::int32_t& importo) {
  std::cout << domanda << std::endl;
  const Lettura lettura = leggi(importo);
  if (lettura == Lettura::sbagliata) {
    std::cout << kImportoRifiutato << std::endl;
  }
  return lettura;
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

// Carries out one choice other than exit. Returns false once the input has
// ended while the choice waited for its amount.
bool esegui(conto& account, std::int32_t scelta) {
  std::int32_t importo = 0;
  switch (scelta) {
    case 1: {
      const Lettura lettura =
          chiedi_importo("quanto importo vuoi versare al saldo? ", importo);
      if (lettura == Lettura::valore) account.versamento(importo);
      return lettura != Lettura::fine;
    }
    case 2: {
      const Lettura lettura =
          chiedi_importo("quanto importo vuoi prelevare dal saldo? ", importo);
      if (lettura == Lettura::valore) {
        // The new balance ends no line: the next menu follows it directly.
        if (const auto saldo = account.prelevare(importo)) std::cout << *saldo;
      }
      return lettura != Lettura::fine;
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
      std::cout << kSceltaRifiutata << std::endl;
      return true;
  }
}

}  // namespace

Esito esegui_dialogo() {
  float saldo_iniziale = 0;
  Lettura lettura;
  do {
    std::cout << " Qual e' il valore iniziale del tuo saldo? " << std::endl;
    lettura = leggi(saldo_iniziale);
    if (lettura == Lettura::sbagliata) {
      std::cout << kImportoRifiutato << std::endl;
    }
  } while (lettura == Lettura::sbagliata);

  if (lettura == Lettura::valore) {
    conto account(saldo_iniziale);
    for (;;) {
      scrivi_menu();
      std::int32_t scelta = 0;
      lettura = leggi(scelta);
      if (lettura == Lettura::sbagliata) {
        std::cout << kSceltaRifiutata << std::endl;
        continue;
      }
      if (lettura == Lettura::fine || scelta == 6 || !esegui(account, scelta)) {
        break;
      }
    }
  }
  std::cout << "grazie per aver scelto noi!!!" << std::endl;
  return Esito::concluso;
}
