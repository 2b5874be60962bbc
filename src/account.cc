#include "account.h"

#include <iostream>

#include "arithmetic.h"
#include "texts.h"

// The balance goes out widened to double in the stream's default notation:
// six significant digits, fixed or exponent form, trailing zeros dropped.

conto::conto(float saldo_iniziale) : saldo(saldo_iniziale) {}

void conto::versamento(std::int32_t importo) {
  if (importo <= 0) {
    std::cout << kRifiutoDelConto << std::endl;
    return;
  }
  saldo = rounded_sum(saldo, importo);
  std::cout << kVersatoSaldo << static_cast<double>(saldo) << kVersatoImporto
            << importo << kVersatoFine << std::endl;
  versamenti = increment_saturating(versamenti);
}

std::optional<std::int32_t> conto::prelevare(std::int32_t importo) {
  // Both at full value: as a float, an amount such as 2147483647 would round
  // up to 2^31 and be refused by a balance of 2^31, which exceeds it.
  if (!(static_cast<double>(saldo) > importo)) {
    std::cout << kRifiutoDelConto << std::endl;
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
  std::cout << kConteggioVersamenti << versamenti << kConteggioVersamentiFine
            << std::endl;
  std::cout << kConteggioPrelievi << prelievi << kConteggioPrelieviFine
            << std::endl;
}

void conto::visualizzazione() const {
  std::cout << kSaldoAttuale << static_cast<double>(saldo) << std::endl;
}

void conto::azzerramento(std::int32_t saldo_azzerato) const {
  std::cout << kAzzerramentoAzzerato << saldo_azzerato << std::endl;
  std::cout << kAzzerramentoTornato << static_cast<double>(saldo) << std::endl;
}
