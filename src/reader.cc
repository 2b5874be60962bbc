#include "reader.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <system_error>

#include "float_bits.h"

// The conversion of digits to the nearest float: the standard library's,
// where it has one for float, or else fast_float's, the algorithm behind
// libstdc++'s own. Both round correctly, unlike some C libraries' strtof.
#if CONTO_FROM_CHARS_FLOAT
namespace conversione = std;
#else
#include <fast_float/fast_float.h>
namespace conversione = fast_float;
#endif

namespace {

using Caratteri = std::istream::traits_type;

bool cifra_decimale(int c) { return c >= '0' && c <= '9'; }

bool spazio_bianco(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

// No float midpoint, the only places where a decimal value's rounding can
// change, has more than 113 significant digits: the longest are the odd
// multiples of 2^-150 just below 2^-125. A number cut after more digits than
// that, with one non-zero digit standing for whatever non-zero digits were
// cut, therefore rounds exactly as the whole number does.
constexpr int kCifreDelPuntoMedioPiuLungo = 113;
constexpr int kCifreTenute = 160;
static_assert(kCifreTenute > kCifreDelPuntoMedioPiuLungo);

// Far beyond every exponent that can still give a finite non-zero float,
// yet small enough that neither the sum of two nor ten times one overflows.
constexpr std::int64_t kEsponenteMassimo = 100'000'000'000'000'000;
static_assert(kEsponenteMassimo <=
              std::numeric_limits<std::int64_t>::max() / 10);

// The exponent written for the conversion stops here: with at most 161
// digits, anything beyond it is infinite or zero all the same. Those digits
// read as a whole number times 10^-207 lie below 10^-46, under half the
// smallest subnormal float (1.4e-45); times 10^39 and more, above the largest
// float (3.4e38).
constexpr std::int64_t kEsponenteTesto = 100'000;
static_assert(kEsponenteTesto >= kCifreTenute + 1 + 46);

// How many characters the exponent written for the conversion may take: its
// sign and its digits.
constexpr int caratteri_esponente(std::int64_t esponente) {
  int caratteri = 2;
  for (; esponente >= 10; esponente /= 10) ++caratteri;
  return caratteri;
}

std::int64_t limitato(std::int64_t esponente) {
  return std::clamp(esponente, -kEsponenteMassimo, kEsponenteMassimo);
}

// A decimal number read digit by digit into fixed memory: its leading
// significant digits, whether any digit after them is non-zero, and the
// power of ten that places them.
class Decimale {
 public:
  void aggiungi_cifra(char cifra, bool dopo_il_punto) {
    if (quante_ == 0 && cifra == '0') {
      if (dopo_il_punto) esponente_ = limitato(esponente_ - 1);
      return;
    }
    if (quante_ < kCifreTenute) {
      cifre_[quante_++] = cifra;
    } else if (cifra != '0') {
      tagliate_non_nulle_ = true;
    }
    if (!dopo_il_punto) esponente_ = limitato(esponente_ + 1);
  }

  void moltiplica_per_potenza_di_dieci(std::int64_t esponente) {
    esponente_ = limitato(esponente_ + esponente);
  }

  // The nearest float, ties to even, or nothing beyond the float range. The
  // range and the sign are told on the bits, whatever a compiler assumes of
  // infinities and signed zeros.
  std::optional<float> in_float(bool negativo) const {
    float valore = 0;
    if (quante_ > 0) {
      // A short text of our own making: the digits, the one that stands for
      // those cut, the e, and the exponent with its sign; nothing a locale
      // or a library reads differently.
      char testo[kCifreTenute + 1 + 1 + caratteri_esponente(kEsponenteTesto)];
      char* fine = std::copy(cifre_, cifre_ + quante_, testo);
      if (tagliate_non_nulle_) *fine++ = '1';
      // The digits stand for 0.cifre; read as a whole number they are ten
      // to the count of digits larger.
      const int scritte = quante_ + (tagliate_non_nulle_ ? 1 : 0);
      const std::int64_t esponente = esponente_ - scritte;
      *fine++ = 'e';
      fine = std::to_chars(
                 fine, testo + sizeof testo,
                 std::clamp(esponente, -kEsponenteTesto, kEsponenteTesto))
                 .ptr;
      // Beyond the range some libraries leave the value as it was and say
      // so, others give the infinity or the zero. 0.cifre times 10^esponente_
      // is below 1 for no positive exponent.
      if (conversione::from_chars(testo, fine, valore,
                                  conversione::chars_format::general)
                  .ec == std::errc::result_out_of_range &&
          esponente_ > 0) {
        return std::nullopt;
      }
    }
    std::uint32_t bits = bits_of(valore);
    if ((bits & 0x7F800000u) == 0x7F800000u) return std::nullopt;
    if (negativo) bits |= 0x80000000u;
    return float_of(bits);
  }

 private:
  char cifre_[kCifreTenute] = {};
  int quante_ = 0;
  bool tagliate_non_nulle_ = false;
  std::int64_t esponente_ = 0;  // the value is 0.cifre_ times 10^esponente_
};

}  // namespace

Lettore::Lettore(std::istream& ingresso) : ingresso_(ingresso) {}

// Peeks and takes go straight to the stream's buffer, as the stream's own
// extractions do, and leave the stream in the state peek() would: its end
// sets eofbit; once it has ended or failed nothing more is read from it and
// a further peek sets failbit; a read that fails sets badbit.
int Lettore::guarda() {
  if (quanti_restituiti_ > 0) return Caratteri::to_int_type(restituiti_[0]);
  if (!ingresso_.good()) {
    ingresso_.setstate(std::ios_base::failbit);
    return Caratteri::eof();
  }
  const int c = ingresso_.rdbuf()->sgetc();
  if (Caratteri::eq_int_type(c, Caratteri::eof())) {
    ingresso_.setstate(std::ios_base::eofbit);
    segna_guasto();
  }
  return c;
}

void Lettore::segna_guasto() {
  if (ingresso_.rdbuf()->pubsync() != 0) {
    ingresso_.setstate(std::ios_base::badbit);
  }
}

void Lettore::prendi() {
  if (quanti_restituiti_ > 0) {
    restituiti_[0] = restituiti_[1];
    --quanti_restituiti_;
    return;
  }
  // guarda() has just seen this character in the buffer: taking it reads
  // nothing more.
  ingresso_.rdbuf()->sbumpc();
}

bool Lettore::salta_spazi() {
  // What was written goes out before any input is awaited, as with the
  // stream's own extractions.
  if (ingresso_.tie() != nullptr) ingresso_.tie()->flush();
  while (spazio_bianco(guarda())) prendi();
  return !Caratteri::eq_int_type(guarda(), Caratteri::eof());
}

bool Lettore::prendi_segno() {
  const int c = guarda();
  if (c != '+' && c != '-') return false;
  prendi();
  return c == '-';
}

EsitoLettura Lettore::esito_senza_numero() {
  return ingresso_.bad() ? EsitoLettura::guasto : EsitoLettura::fine;
}

EsitoLettura Lettore::leggi(std::int32_t& numero) {
  if (!salta_spazi()) return esito_senza_numero();
  const bool negativo = prendi_segno();
  // Past 2^31 the value only has to stay too large.
  constexpr std::int64_t kTroppo = (std::int64_t{1} << 31) + 1;
  std::int64_t valore = 0;
  bool con_cifre = false;
  for (int c = guarda(); cifra_decimale(c); c = guarda()) {
    valore = std::min(valore * 10 + (c - '0'), kTroppo);
    con_cifre = true;
    prendi();
  }
  if (ingresso_.bad()) return EsitoLettura::guasto;
  const std::int64_t limite =
      negativo ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
               : std::numeric_limits<std::int32_t>::max();
  if (!con_cifre || valore > limite) return EsitoLettura::sbagliata;
  numero = static_cast<std::int32_t>(negativo ? -valore : valore);
  return EsitoLettura::numero;
}

EsitoLettura Lettore::leggi(float& numero) {
  if (!salta_spazi()) return esito_senza_numero();
  const bool negativo = prendi_segno();
  Decimale decimale;
  bool con_cifre = false;
  bool dopo_il_punto = false;
  for (int c = guarda(); cifra_decimale(c) || (c == '.' && !dopo_il_punto);
       c = guarda()) {
    if (c == '.') {
      dopo_il_punto = true;
    } else {
      decimale.aggiungi_cifra(static_cast<char>(c), dopo_il_punto);
      con_cifre = true;
    }
    prendi();
  }
  const int dopo_le_cifre = guarda();
  if (con_cifre && (dopo_le_cifre == 'e' || dopo_le_cifre == 'E')) {
    decimale.moltiplica_per_potenza_di_dieci(prendi_esponente());
  }
  if (ingresso_.bad()) return EsitoLettura::guasto;
  if (!con_cifre) return EsitoLettura::sbagliata;
  const std::optional<float> valore = decimale.in_float(negativo);
  if (!valore) return EsitoLettura::sbagliata;
  numero = *valore;
  return EsitoLettura::numero;
}

std::int64_t Lettore::prendi_esponente() {
  const char marcatore = static_cast<char>(guarda());
  prendi();
  const int segno = guarda();
  const bool con_segno = segno == '+' || segno == '-';
  if (con_segno) prendi();
  if (!cifra_decimale(guarda())) {
    // Not an exponent after all: what was taken goes back for the next read.
    // Nothing else is waiting, since a number began this read.
    restituiti_[0] = marcatore;
    quanti_restituiti_ = 1;
    if (con_segno) restituiti_[quanti_restituiti_++] = static_cast<char>(segno);
    return 0;
  }
  std::int64_t esponente = 0;
  for (int c = guarda(); cifra_decimale(c); c = guarda()) {
    esponente = std::min(esponente * 10 + (c - '0'), kEsponenteMassimo);
    prendi();
  }
  return segno == '-' ? -esponente : esponente;
}

bool Lettore::scarta_riga() {
  quanti_restituiti_ = 0;
  ingresso_.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  if (ingresso_.eof()) segna_guasto();
  return !ingresso_.bad();
}
