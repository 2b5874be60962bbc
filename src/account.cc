#include "account.h"

#include <iostream>

#include "arithmetic.h"

// The balance goes out widened to double in the stream's default notation:
// six significant digits, fixed or exponent form, trailing zeros dropped.

namespace {

// The account's own refusal, of an amount it will not take.
constexpr char kImportoRifiutato[] =
    "Hai inserito un valore sbagliato, riprova";

}  // namespace

conto::conto(float saldo_iniziale) : saldo(saldo_iniziale) {}

void conto::versamento(std::int32_t importo) {
  if (importo <= 0) {
    std::cout << kImportoRifiutato << std::endl;
    return;
  }
  saldo = rounded_sum(saldo, importo);
  std::cout << "Il tuo saldo adesso e' di " << static_cast<double>(saldo)
            << " euro, hai versato un totale di " << importo << " euro"
            << std::endl;
  versamenti = increment_saturating(versamenti);
}

std::optional<std::int32_t> conto::prelevare(std::int32_t importo) {
  if (!(static_cast<double>(saldo) > importo)) {
    std::cout << kImportoRifiutato << std::endl;
    return std::nullopt;
  }
  const std::int32_t commissione = 5 * (importo / 100);
  // Two stores, each rounded on its own: first the fee, then the amount.
  saldo = rounded_sum(saldo, -std::int64_t{commissione});
  saldo = rounded_sum(saldo, -std::int64_t{importo});
  prelievi = increment_saturating(prelievi);
  return truncate_saturating(saldo);
}

void conto::numerazione() const {
  std::cout << "Hai effettuato un versamento " << versamenti << "volte"
            << std::endl;
  std::cout << "hai effettuato un prelievo" << prelievi << " volte"
            << std::endl;
}

void conto::visualizzazione() const {
  std::cout << "Il tuosaldo attuale e' di: " << static_cast<double>(saldo)
            << std::endl;
}

void conto::azzerramento(std::int32_t saldo_azzerato) const {
  std::cout << "Il saldo adesso e' azzerrato: " << saldo_azzerato << std::endl;
  std::cout << "Il saldo adesso e' tornato normale: "
            << static_cast<double>(saldo) << std::endl;
}
