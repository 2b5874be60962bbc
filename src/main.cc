#include <iostream>

#include "menu.h"

int main() {
  // Every line is flushed by hand, so the C streams need not be kept in step.
  std::ios::sync_with_stdio(false);
  return esegui_dialogo() == Esito::concluso ? 0 : 1;
}
