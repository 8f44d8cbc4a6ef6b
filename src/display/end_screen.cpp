/*
 * Unpacks the crunched end-screen picture into the text page at kPictureAt.
 */
#include "display/end_screen.h"

#include "display/pictures.h"
#include "display/uncrunch.h"

void stampa_fine() {
  UNCRUNCH(IMAGEDATA, kPictureAt, IMAGEDATA_LENGTH);
}
