// The two stored text pictures in crunched form: the title picture the sphere scene shows
// and the end screen.
#pragma once

#include <cstdint>

extern const uint8_t IMAG[];
extern const int16_t IMAG_LENGTH;
constexpr int IMAG_WIDTH = 80;
constexpr int IMAG_DEPTH = 50;

extern const uint8_t IMAGEDATA[];
extern const int16_t IMAGEDATA_LENGTH;
constexpr int IMAGEDATA_WIDTH = 80;
constexpr int IMAGEDATA_DEPTH = 50;
