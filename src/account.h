// The one bank account of a run: a balance in euro and the counts of the
// accepted deposits and withdrawals. Each operation writes its own result to
// std::cout as whole lines, each flushed; only a withdrawal hands a value back.
#ifndef CONTO_ACCOUNT_H_
#define CONTO_ACCOUNT_H_

#include <cstdint>
#include <optional>

class conto {
 public:
  // Takes any balance, zero and negative ones included.
  explicit conto(float saldo_iniziale);

  // Adds a positive amount and writes the new balance; refuses the rest.
  void versamento(std::int32_t importo);

  // Takes the amount and a fee of 5 for every whole 100 of it, when the
  // balance is strictly greater than the amount. Returns the new balance
  // truncated toward zero (clamped to the int32 range), or nothing after
  // writing the refusal line.
  std::optional<std::int32_t> prelevare(std::int32_t importo);

  // Writes how many deposits and withdrawals were accepted.
  void numerazione() const;

  // Writes the current balance.
  void visualizzazione() const;

  // Writes the given value as the zeroed balance, then the real one; changes
  // nothing.
  void azzerramento(std::int32_t saldo_azzerato) const;

 private:
  float saldo;
  std::int32_t prelievi = 0;
  std::int32_t versamenti = 0;
};

#endif  // CONTO_ACCOUNT_H_
