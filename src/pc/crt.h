// The text console: cursor, attribute, clearing, as the program's console unit offers it.
// Rows and columns count from 1.
#pragma once

#include <cstdint>

void GotoXY(int column, int row);
int WhereX();
int WhereY();
void ClrEol();
void SetTextAttr(uint8_t attribute);
uint8_t TextAttr();
