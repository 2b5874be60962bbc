// Every text the program writes, word for word, in plain ASCII with an
// apostrophe for an accent. The odd spellings and blanks are the dialogue's
// own and deliberate: "inseritoun", "Rprova!", "tuosaldo", "azzerrato", the
// blanks around the first question and after the two questions of an amount,
// none before "volte" in the first count and none after "prelievo" in the
// second. Users and their scripts know them as they stand: do not correct
// them. The tests keep a copy of their own, tests/dialogue_texts.txt, which
// changes with them.
#ifndef CONTO_TEXTS_H_
#define CONTO_TEXTS_H_

// The questions, each a line of its own.
inline constexpr char kDomandaSaldoIniziale[] =
    " Qual e' il valore iniziale del tuo saldo? ";
inline constexpr char kDomandaVersamento[] =
    "quanto importo vuoi versare al saldo? ";
inline constexpr char kDomandaPrelievo[] =
    "quanto importo vuoi prelevare dal saldo? ";

// The menu, whose numbers are those of menu.cc's choices.
inline constexpr const char* kRigheDelMenu[] = {
    "scegli una delle seguenti opzioni:",
    "*************************************",
    " versamento(1)",
    " prelevare(2)",
    " numerazione(3)",
    " visualizzazione(4)",
    " azzerramento(5)",
    " esci(6)",
};

// The menu's refusal, of a choice outside it or of a value that cannot be
// read; and the account's own, of an amount it will not take.
inline constexpr char kRifiutoDelMenu[] =
    "Hai inseritoun valore sbagliato. Rprova!";
inline constexpr char kRifiutoDelConto[] =
    "Hai inserito un valore sbagliato, riprova";

inline constexpr char kCongedo[] = "grazie per aver scelto noi!!!";

// The account's lines, in the pieces that stand around their numbers; the
// pieces of one line share the start of their names.
inline constexpr char kVersatoSaldo[] = "Il tuo saldo adesso e' di ";
inline constexpr char kVersatoImporto[] = " euro, hai versato un totale di ";
inline constexpr char kVersatoFine[] = " euro";
inline constexpr char kConteggioVersamenti[] = "Hai effettuato un versamento ";
inline constexpr char kConteggioVersamentiFine[] = "volte";
inline constexpr char kConteggioPrelievi[] = "hai effettuato un prelievo";
inline constexpr char kConteggioPrelieviFine[] = " volte";
inline constexpr char kSaldoAttuale[] = "Il tuosaldo attuale e' di: ";
inline constexpr char kAzzerramentoAzzerato[] =
    "Il saldo adesso e' azzerrato: ";
inline constexpr char kAzzerramentoTornato[] =
    "Il saldo adesso e' tornato normale: ";

// The line on standard error when a run fails: "conto: ", one of these, and
// the system's reason.
inline constexpr char kLetturaImpossibile[] =
    "impossibile leggere dall'ingresso standard";
inline constexpr char kScritturaImpossibile[] =
    "impossibile scrivere sull'uscita standard";

#endif  // CONTO_TEXTS_H_
