// Reads the numbers of the dialogue from a stream by the program's own rule,
// the same on every standard library: white space is skipped, the longest run
// of characters that forms a number of the expected kind is taken, and
// whatever follows stays for the next read. A token of any length takes the
// same fixed memory. Once the stream has ended or failed, nothing more is read
// from it. A stream buffer whose read fails ends its input there and fails
// its sync() from then on, as the descriptor buffer does: the stream is then
// bad rather than at its end.
#ifndef CONTO_READER_H_
#define CONTO_READER_H_

#include <cstdint>
#include <istream>

enum class EsitoLettura {
  numero,     // a number was taken and stored
  sbagliata,  // no number of the expected kind, or one out of range
  fine,       // only white space was left before the end of the input
  guasto,     // the stream could not be read
};

class Lettore {
 public:
  explicit Lettore(std::istream& ingresso);
  Lettore(const Lettore&) = delete;
  Lettore& operator=(const Lettore&) = delete;

  // An optional sign, then decimal digits, leading zeros allowed; the value
  // must lie in the int32 range.
  EsitoLettura leggi(std::int32_t& numero);

  // An optional sign, decimal digits with an optional full stop (at least one
  // digit), then an optional exponent: e or E, an optional sign, digits.
  // Rounded to the nearest float, ties to even. A value beyond the float
  // range is refused; one too small for the smallest subnormal is a zero of
  // its sign.
  EsitoLettura leggi(float& numero);

  // Drops the rest of the current line, its line end included. Returns false
  // if the stream failed meanwhile.
  bool scarta_riga();

 private:
  // The next character, or EOF, without taking it.
  int guarda();
  // At the end of the buffer's input: badbit if a read failed.
  void segna_guasto();
  void prendi();
  // Skips white space; false once nothing but white space was left.
  bool salta_spazi();
  // Takes a sign if one comes next; true if it was a minus.
  bool prendi_segno();
  // What a read that found no number before the end tells.
  EsitoLettura esito_senza_numero();
  // Takes an exponent, an e or E, an optional sign and at least one digit,
  // and returns its value; gives back what it took and returns 0 when no
  // digit follows.
  std::int64_t prendi_esponente();

  std::istream& ingresso_;
  // Characters taken from the stream after a number that turned out not to
  // belong to it: an exponent marker, and its sign, that no digit followed.
  // They come before the stream's own on the next read.
  char restituiti_[2] = {};
  int quanti_restituiti_ = 0;
};

#endif  // CONTO_READER_H_
