#include "show/info_screens.h"

#include "pc/dos.h"

void HELP() { Halt(0); }

void GREEETINX() { Halt(0); }
