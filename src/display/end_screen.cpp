#include "display/end_screen.h"

void stampa_fine() {}
