// The whole dialogue of a run over std::cin and std::cout: asks for the
// initial balance, then writes the menu and carries out each choice until the
// user picks exit or the input ends. A value that cannot be read is refused
// and the rest of its input line dropped, so every finite input ends the run.
#ifndef CONTO_MENU_H_
#define CONTO_MENU_H_

// How a run ended: normally (the exit choice or the end of the input), or
// because standard input could not be read or standard output written.
enum class Esito { concluso, lettura_fallita, scrittura_fallita };

Esito esegui_dialogo();

#endif  // CONTO_MENU_H_
