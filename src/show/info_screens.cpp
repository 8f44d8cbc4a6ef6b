/*
 * Prints the help or greetings screen as fixed lines on standard output and then ends the program
 * with exit code 0.
 */
#include "show/info_screens.h"

#include "pc/dos.h"

// Every line is written as stored, trailing blanks included; the lengths are part of the
// screens.

void HELP() {
  WriteLn(" CODE  by Zevro (Tobias Quernwalder) ");
  WriteLn(" MUSIC by Lumek (Ilario Brenzacchini)");
  WriteLn("       use -e to loop the intro");
  WriteLn("       use -nogus to enable sound off");
  WriteLn(" and the - suffix to find secrets messages !");
  // Halt ends the process here, which is what lets the header declare HELP as [[noreturn]].
  Halt(0);
}

void GREEETINX() {
  WriteLn("GREETINX:                              ");
  WriteLn("All KORB PROJECT MEMBERS WORLDWIDE!    ");
  WriteLn("Pellio - Vandrax - Ostrum          / ZYNTEK");
  WriteLn("Kwindle - Moravex                  / ORBAXE");
  WriteLn("Tiberon                            / QZX   ");
  WriteLn("Halvik - Sorrentel - Ottrin        / Ferrovant family");
  WriteLn("Yllandro                             ");
  WriteLn("Fenwhistle                           ");
  WriteLn("Caspadine                            ");
  WriteLn("Verlinde-Osmaro-Talvina-Bruneck & Ilvie-Marcantoine-");
  // Like HELP, this never returns, so the caller's later argument checks are skipped.
  Halt(0);
}
