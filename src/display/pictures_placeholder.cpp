// Stand-in pictures until the real ones are generated: one line of text each.
#include "display/pictures.h"

const uint8_t IMAG[] = {11, 'K', 'O', 'R', 'B', 24};
const int16_t IMAG_LENGTH = sizeof IMAG;
const uint8_t IMAGEDATA[] = {15, 'T', 'H', 'E', ' ', 'E', 'N', 'D', 24};
const int16_t IMAGEDATA_LENGTH = sizeof IMAGEDATA;
