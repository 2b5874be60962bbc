// An exact reference for balance sums, written apart from the program's own
// and in another way: the balance and the amount as 128-bit fixed-point
// numbers with 56 bits after the point, whatever lies below that kept as a
// sticky bit, added exactly and rounded once to the nearest float.
#ifndef CONTO_VERIFY_SUM_REFERENCE_H_
#define CONTO_VERIFY_SUM_REFERENCE_H_

#include <cstdint>

// balance + amount rounded to the nearest float, ties to even, for balances
// below 2^64 in size, subnormals included, and amounts of 1 to 2^33 in size.
float reference_sum(float balance, std::int64_t amount);

#endif  // CONTO_VERIFY_SUM_REFERENCE_H_
