// Checks by exhaustion what a table of cases cannot reach: that every balance
// sum is the exact sum rounded once to a float, and that the reading unit
// turns the decimals around every float midpoint into the right neighbour.
// Prints one line per check, "verify: LABEL WHAT (SECONDS s): N checked, M
// wrong", the first few wrong cases on standard error, and exits 1 if any
// was wrong, or if a check covered other than the cases that its range and
// stride give, which its line then adds, or none. The checks against MPFR
// run where the build has MPFR.
//
// Usage: conto_verify [--plant=wrong|left-out] LABEL sums|reads [STRIDE]
//   STRIDE checks one balance, or one midpoint, in STRIDE: for the builds of
//   cross targets, where every one would take hours.
//   --plant: for the checks' control (tests/tooling/verify_control_test.sh),
//   a fault in the first balance, midpoint or draw of each check: its first
//   case comes out one unit too high, or it is left out.
//
// `make verify` runs it on four builds: x86-64 with SSE (sums and reads), with
// the x87 unit, -mfpmath=387, whose doubles live in 80-bit registers (sums),
// clang++ with libc++, whose digits become a float through fast_float
// (reads), and each target whose toolchain file sets CONTO_VERIFY_TOO (i386),
// one case in VERIFY_CROSS_STRIDE (both).
//
// What is checked:
// - sums: every float balance of magnitude 2^-32 up to 2^64 and every
//   subnormal one, both signs, with each of kAmounts: 1, 100, 2^24+1 and
//   their negatives, the largest and smallest amount, the 2^31 that a
//   withdrawal of the smallest amount adds, and the fees that withdrawals of
//   the largest and smallest amount take; against an exact fixed-point
//   reference of its own (sum_reference.h). Then 10^8 random balances beyond
//   that range against MPFR, and the reference itself against MPFR.
// - reads: every float midpoint below the smallest normal float and the first
//   and last 2^16 midpoints of every binade, each written as its exact
//   decimal (it must give the even neighbour), with a 1 as its 200th
//   significant digit (the upper one), one unit lower in its last digit (the
//   lower one), and at the points a quarter and three quarters of the way
//   between the two floats (where some C libraries' strtof goes wrong).
//
// Why the other balances need no check of their own, with amounts of at most
// 2^31 in size:
// - From 2^64 up, floats lie at least 2^41 apart. An amount moves the balance
//   by less than a quarter of that spacing, so the exact sum stays closer to
//   the balance than to any other float: the balance holds. (rounded_sum
//   takes that shortcut from 2^58 up, inside the checked range.)
// - Below 2^-26 in size, a non-zero balance only tells on which side of the
//   amount the exact sum lies: the sum is then at least 1/2 in size, where
//   floats and the midpoints between them are all multiples of 2^-25, as the
//   amount is, so no such point lies strictly between the amount and the sum.
//   rounded_sum, too, takes nothing but the sign of such a balance, whose bits
//   all lie below the fixed point it keeps. Every balance of one sign between
//   the smallest normal float and 2^-26 therefore gives the same result as
//   those of the checked range between 2^-32 and 2^-26.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <istream>
#include <mutex>
#include <random>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "arithmetic.h"
#include "float_bits.h"
#include "midpoint_decimals.h"
#include "reader.h"
#include "sum_reference.h"

#if CONTO_VERIFY_MPFR
#include <mpfr.h>
#endif

namespace {

// Counts and the first few wrong cases, shared by the worker threads, and
// the count of cases that the check must cover.
class Tally {
 public:
  void due(std::uint64_t count) { due_ = count; }
  void checked(std::uint64_t count) { checked_ += count; }
  void wrong(const std::string& what) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (++wrong_ <= 10) std::fprintf(stderr, "wrong: %s\n", what.c_str());
  }
  std::uint64_t wrong_count() const { return wrong_; }
  std::uint64_t checked_count() const { return checked_; }
  std::uint64_t due_count() const { return due_; }
  double seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                         start_)
        .count();
  }

 private:
  const std::chrono::steady_clock::time_point start_ =
      std::chrono::steady_clock::now();
  std::uint64_t due_ = 0;
  std::atomic<std::uint64_t> checked_{0};
  std::uint64_t wrong_ = 0;
  std::mutex mutex_;
};

// Runs work(first, last) over [first, last) in chunks on every core.
void in_parallel(
    std::uint64_t first, std::uint64_t last,
    const std::function<void(std::uint64_t, std::uint64_t)>& work) {
  constexpr std::uint64_t kChunk = 1 << 16;
  std::atomic<std::uint64_t> next{first};
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < cores; ++i) {
    workers.emplace_back([&] {
      for (std::uint64_t start = next.fetch_add(kChunk); start < last;
           start = next.fetch_add(kChunk)) {
        work(start, std::min(start + kChunk, last));
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
}

std::uint64_t first_multiple(std::uint64_t from, std::uint32_t stride) {
  return (from + stride - 1) / stride * stride;
}

// How many multiples of stride lie in [first, last): what a check over that
// range covers, counted apart from the loops that cover it.
std::uint64_t multiples_in(std::uint64_t first, std::uint64_t last,
                           std::uint32_t stride) {
  return (last + stride - 1) / stride - (first + stride - 1) / stride;
}

// What --plant puts in the first balance, midpoint or draw of each check.
enum class Fault { none, wrong, left_out };

float one_unit_up(float value) { return float_of(bits_of(value) + 1); }

// Every amount a sum takes apart from ordinary ones: the smallest and the
// largest, those across 2^24, 2^31 that a withdrawal of the smallest amount
// adds, and the fees a withdrawal of the largest and of the smallest amount
// subtracts.
constexpr std::int64_t kAmounts[] = {
    1,          -1,          100,        -100,       16777217, -16777217,
    2147483647, -2147483648, 2147483648, -107374180, 107374180};

std::string describe_sum(float balance, std::int64_t amount, float got,
                         float expected) {
  char text[160];
  std::snprintf(text, sizeof text, "%a + %" PRId64 " gave %a, not %a",
                static_cast<double>(balance), amount, static_cast<double>(got),
                static_cast<double>(expected));
  return text;
}

// The balance with each amount against the reference, the first sum one
// unit too high where a fault is planted; returns the count of cases.
std::uint64_t check_sum(Tally& tally, float balance,
                        float (*reference)(float, std::int64_t), bool planted) {
  std::uint64_t checked = 0;
  for (const std::int64_t amount : kAmounts) {
    const float computed = rounded_sum(balance, amount);
    const float got =
        planted && amount == kAmounts[0] ? one_unit_up(computed) : computed;
    const float expected = reference(balance, amount);
    if (bits_of(got) != bits_of(expected)) {
      tally.wrong(describe_sum(balance, amount, got, expected));
    }
    ++checked;
  }
  return checked;
}

// Prints the check's line, and says whether it passed: nothing wrong, and
// every case due checked, which must be some.
bool report(const char* label, const char* what, const Tally& tally) {
  const std::uint64_t checked = tally.checked_count();
  const std::uint64_t due = tally.due_count();
  std::printf("verify: %s %s (%.0f s): %" PRIu64 " checked, %" PRIu64 " wrong",
              label, what, tally.seconds(), checked, tally.wrong_count());
  if (checked != due) {
    std::printf("; its range and stride give %" PRIu64, due);
  } else if (due == 0) {
    std::printf("; its stride leaves it nothing to check");
  }
  std::printf("\n");
  std::fflush(stdout);
  return tally.wrong_count() == 0 && checked == due && due > 0;
}

// Every balance whose bits lie in [first, last), of both signs, one in
// stride, against the reference.
void sums_over(Tally& tally, std::uint32_t first, std::uint32_t last,
               std::uint32_t stride, float (*reference)(float, std::int64_t),
               Fault fault) {
  tally.due(multiples_in(first, last, stride) * 2 * std::size(kAmounts));
  const std::uint64_t planted_at = first_multiple(first, stride);
  in_parallel(first, last, [&](std::uint64_t start, std::uint64_t end) {
    std::uint64_t checked = 0;
    for (std::uint64_t bits = first_multiple(start, stride); bits < end;
         bits += stride) {
      const bool planted = bits == planted_at;
      if (planted && fault == Fault::left_out) continue;
      const auto balance = static_cast<std::uint32_t>(bits);
      checked += check_sum(tally, float_of(balance), reference,
                           planted && fault == Fault::wrong);
      checked +=
          check_sum(tally, float_of(balance | 0x80000000u), reference, false);
    }
    tally.checked(checked);
  });
}

#if CONTO_VERIFY_MPFR
float mpfr_sum(float balance, std::int64_t amount) {
  mpfr_t sum;
  mpfr_t exact_balance;
  mpfr_init2(sum, 24);
  mpfr_init2(exact_balance, 24);
  mpfr_set_flt(exact_balance, balance, MPFR_RNDN);
  mpfr_add_si(sum, exact_balance, static_cast<long>(amount), MPFR_RNDN);
  const float result = mpfr_get_flt(sum, MPFR_RNDN);
  mpfr_clear(sum);
  mpfr_clear(exact_balance);
  return result;
}
// count random balances, each with one of the amounts, whose bits
// balance_bits draws from a random 32-bit number: sum against MPFR.
void random_sums(Tally& tally, std::uint64_t count, std::uint32_t seed,
                 std::uint32_t (*balance_bits)(std::uint32_t),
                 float (*sum)(float, std::int64_t), Fault fault) {
  tally.due(count);
  in_parallel(0, count, [&](std::uint64_t start, std::uint64_t end) {
    std::mt19937 random(seed + static_cast<std::uint32_t>(start));
    std::uint64_t checked = 0;
    for (std::uint64_t i = start; i < end; ++i) {
      const std::uint32_t sign = (i & 1) != 0 ? 0x80000000u : 0;
      const float balance =
          float_of(balance_bits(static_cast<std::uint32_t>(random())) | sign);
      if (i == 0 && fault == Fault::left_out) continue;
      const std::int64_t amount = kAmounts[i % std::size(kAmounts)];
      const float computed = sum(balance, amount);
      const float got =
          i == 0 && fault == Fault::wrong ? one_unit_up(computed) : computed;
      const float expected = mpfr_sum(balance, amount);
      if (bits_of(got) != bits_of(expected)) {
        tally.wrong(describe_sum(balance, amount, got, expected));
      }
      ++checked;
    }
    tally.checked(checked);
  });
}
#endif

constexpr std::uint32_t kBitsOf2ToMinus32 = 0x2F800000u;
constexpr std::uint32_t kBitsOf2To64 = 0x5F800000u;
constexpr std::uint32_t kBitsOfSmallestNormal = 0x00800000u;
constexpr std::uint32_t kBitsOfInfinity = 0x7F800000u;

bool verify_sums(const char* label, std::uint32_t stride, Fault fault) {
  bool all_right = true;
  {
    Tally tally;
    sums_over(tally, kBitsOf2ToMinus32, kBitsOf2To64, stride, reference_sum,
              fault);
    all_right &=
        report(label, "sums, every balance of magnitude 2^-32 to 2^64", tally);
  }
  {
    Tally tally;
    sums_over(tally, 0, kBitsOfSmallestNormal, stride, reference_sum, fault);
    all_right &= report(label, "sums, every subnormal balance", tally);
  }
#if CONTO_VERIFY_MPFR
  {
    // Random balances outside the range above, against MPFR.
    constexpr std::uint32_t kBelow = kBitsOf2ToMinus32 - kBitsOfSmallestNormal;
    constexpr std::uint32_t kAbove = kBitsOfInfinity - kBitsOf2To64;
    Tally tally;
    random_sums(
        tally, 100'000'000 / stride, 20261215,
        [](std::uint32_t r) {
          r %= kBelow + kAbove;
          return r < kBelow ? kBitsOfSmallestNormal + r
                            : kBitsOf2To64 + r - kBelow;
        },
        rounded_sum, fault);
    all_right &= report(
        label, "sums, random balances beyond that range against MPFR", tally);
  }
  {
    // The reference itself, on random balances of its range, against MPFR.
    Tally tally;
    random_sums(
        tally, 10'000'000 / stride, 15122026,
        [](std::uint32_t r) { return r % kBitsOf2To64; }, reference_sum, fault);
    all_right &= report(label, "sums, the reference against MPFR", tally);
  }
#endif
  return all_right;
}

// A stream over a text that can be set again, read after read.
class TextBuffer : public std::streambuf {
 public:
  void set(std::string& text) {
    setg(text.data(), text.data(), text.data() + text.size());
  }
};

// Each midpoint is read five times through the reading unit: written
// exactly, a little above and a little below, then at the points a quarter
// and three quarters of the way between the floats, which must give the even
// neighbour, the upper, the lower, the lower and the upper one. A neighbour
// beyond the largest float must be refused.
constexpr std::uint64_t kReadsPerMidpoint = 5;

// The midpoints above the floats bits_at(i), for i in [0, count) one in
// stride.
void reads_over(Tally& tally, const MidpointDecimals& decimals,
                std::uint64_t count, std::uint32_t stride,
                const std::function<std::uint32_t(std::uint64_t)>& bits_at,
                Fault fault) {
  tally.due(multiples_in(0, count, stride) * kReadsPerMidpoint);
  in_parallel(0, count, [&](std::uint64_t start, std::uint64_t end) {
    TextBuffer buffer;
    std::istream input(&buffer);
    MidpointTexts texts;
    std::uint64_t checked = 0;
    // Where a fault is planted, the value read comes out one unit too high.
    const auto expect = [&](std::string& text, std::uint32_t expected_bits,
                            bool planted) {
      buffer.set(text);
      input.clear();
      Lettore lettore(input);
      float value = 0;
      const EsitoLettura lettura = lettore.leggi(value);
      if (planted) value = one_unit_up(value);
      const bool right = expected_bits == kBitsOfInfinity
                             ? lettura == EsitoLettura::sbagliata
                             : lettura == EsitoLettura::numero &&
                                   bits_of(value) == expected_bits;
      if (!right) {
        char shown[80];
        std::snprintf(shown, sizeof shown, " gave %a, not %a",
                      static_cast<double>(value),
                      static_cast<double>(float_of(expected_bits)));
        tally.wrong(text + shown);
      }
      ++checked;
    };
    for (std::uint64_t i = first_multiple(start, stride); i < end;
         i += stride) {
      if (i == 0 && fault == Fault::left_out) continue;
      const std::uint32_t lower = bits_at(i);
      const std::uint32_t even = (lower & 1) == 0 ? lower : lower + 1;
      decimals.write(lower, texts);
      expect(texts.exact, even, i == 0 && fault == Fault::wrong);
      expect(texts.above, lower + 1, false);
      expect(texts.below, lower, false);
      expect(texts.quarter, lower, false);
      expect(texts.three_quarters, lower + 1, false);
    }
    tally.checked(checked);
  });
}

bool verify_reads(const char* label, std::uint32_t stride, Fault fault) {
  const MidpointDecimals decimals;
  bool all_right = true;
  {
    Tally tally;
    reads_over(
        tally, decimals, kBitsOfSmallestNormal, stride,
        [](std::uint64_t i) { return static_cast<std::uint32_t>(i); }, fault);
    all_right &= report(
        label, "reads, every midpoint below the smallest normal float", tally);
  }
  {
    // Binades 1 to 254: their first 2^16 midpoints, then their last.
    constexpr std::uint64_t kEnds = 1 << 16;
    Tally tally;
    reads_over(
        tally, decimals, 254 * 2 * kEnds, stride,
        [](std::uint64_t i) {
          const std::uint64_t binade = 1 + i / (2 * kEnds);
          const std::uint64_t within = i % (2 * kEnds);
          const std::uint64_t offset =
              within < kEnds ? within : (1 << 23) - 2 * kEnds + within;
          return static_cast<std::uint32_t>((binade << 23) + offset);
        },
        fault);
    all_right &= report(
        label, "reads, the first and last 2^16 midpoints of every binade",
        tally);
  }
  return all_right;
}

int usage() {
  std::fprintf(stderr,
               "usage: conto_verify [--plant=wrong|left-out] LABEL sums|reads "
               "[STRIDE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Fault fault = Fault::none;
  constexpr char kPlant[] = "--plant=";
  if (argc > 1 && std::strncmp(argv[1], kPlant, sizeof kPlant - 1) == 0) {
    const std::string kind = argv[1] + sizeof kPlant - 1;
    if (kind == "wrong") {
      fault = Fault::wrong;
    } else if (kind == "left-out") {
      fault = Fault::left_out;
    } else {
      return usage();
    }
    --argc;
    ++argv;
  }
  if (argc < 3 || argc > 4) return usage();
  const char* label = argv[1];
  const std::string what = argv[2];
  const std::uint32_t stride =
      argc == 4 ? static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10))
                : 1;
  if (stride == 0 || (what != "sums" && what != "reads")) return usage();
  const bool all_right = what == "sums" ? verify_sums(label, stride, fault)
                                        : verify_reads(label, stride, fault);
  return all_right ? 0 : 1;
}
