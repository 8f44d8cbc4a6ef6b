// The two stored text pictures in crunched form: the title picture the sphere scene shows
// and the end screen. Their sources (src/display/pictures/) give each one's depth in lines.
#pragma once

#include <cstdint>

// Where both pictures are drawn: row 2, column 1 of the text page.
constexpr uint16_t kPictureAt = 322;

extern const uint8_t IMAG[];
extern const int16_t IMAG_LENGTH;
extern const int IMAG_DEPTH;

extern const uint8_t IMAGEDATA[];
extern const int16_t IMAGEDATA_LENGTH;
extern const int IMAGEDATA_DEPTH;
