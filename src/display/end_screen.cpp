#include "display/end_screen.h"

#include "display/pictures.h"
#include "display/uncrunch.h"

// The end screen starts at row 2, column 1: byte 322 of the text page.
void stampa_fine() {
  UNCRUNCH(IMAGEDATA, 322, IMAGEDATA_LENGTH);
}
