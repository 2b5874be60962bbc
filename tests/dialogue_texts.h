// The program's texts as the tests expect them, byte for byte, with helpers
// for the lines that carry numbers.
#ifndef CONTO_TESTS_DIALOGUE_TEXTS_H_
#define CONTO_TESTS_DIALOGUE_TEXTS_H_

#include <string>

inline const std::string kStart =
    " Qual e' il valore iniziale del tuo saldo? \n";
inline const std::string kMenu =
    "scegli una delle seguenti opzioni:\n"
    "*************************************\n"
    " versamento(1)\n"
    " prelevare(2)\n"
    " numerazione(3)\n"
    " visualizzazione(4)\n"
    " azzerramento(5)\n"
    " esci(6)\n";
inline const std::string kDeposit = "quanto importo vuoi versare al saldo? \n";
inline const std::string kWithdraw =
    "quanto importo vuoi prelevare dal saldo? \n";
inline const std::string kMenuRefusal =
    "Hai inseritoun valore sbagliato. Rprova!\n";
inline const std::string kAccountRefusal =
    "Hai inserito un valore sbagliato, riprova\n";
inline const std::string kGoodbye = "grazie per aver scelto noi!!!\n";

inline std::string Deposited(const std::string& balance,
                             const std::string& amount) {
  return "Il tuo saldo adesso e' di " + balance +
         " euro, hai versato un totale di " + amount + " euro\n";
}

inline std::string Balance(const std::string& shown) {
  return "Il tuosaldo attuale e' di: " + shown + "\n";
}

inline std::string Counts(const std::string& deposits,
                          const std::string& withdrawals) {
  return "Hai effettuato un versamento " + deposits +
         "volte\nhai effettuato un prelievo" + withdrawals + " volte\n";
}

inline std::string Reset(const std::string& shown) {
  return "Il saldo adesso e' azzerrato: 0\n"
         "Il saldo adesso e' tornato normale: " +
         shown + "\n";
}

#endif  // CONTO_TESTS_DIALOGUE_TEXTS_H_
