// The whole dialogue of a run over std::cin and std::cout: asks for the
// initial balance, then writes the menu and carries out each choice until the
// user picks exit or the input ends. A value that cannot be read is refused
// and the rest of its input line dropped, so every finite input ends the run.
// Once the input has ended nothing more is read, and once either stream has
// failed the run stops at once.
#ifndef CONTO_MENU_H_
#define CONTO_MENU_H_

// How a run ended: normally, by the exit choice or the end of the input, with
// the goodbye line; or because standard input could not be read or standard
// output written, without it.
enum class EsitoDialogo { concluso, lettura_fallita, scrittura_fallita };

EsitoDialogo esegui_dialogo();

#endif  // CONTO_MENU_H_
