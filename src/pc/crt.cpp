// The console unit over the machine's text console (rows and columns from 1).
#include "pc/crt.h"

#include "pc/machine/machine.h"

using pc::machine;

void GotoXY(int column, int row) {
  machine().text_console.go_to(column - 1, row - 1);
}

int WhereX() {
  return machine().text_console.column() + 1;
}

int WhereY() {
  return machine().text_console.row() + 1;
}

void ClrEol() {
  machine().text_console.clear_to_end_of_line();
}

void SetTextAttr(uint8_t attribute) {
  machine().text_console.attribute = attribute;
}

uint8_t TextAttr() {
  return machine().text_console.attribute;
}
