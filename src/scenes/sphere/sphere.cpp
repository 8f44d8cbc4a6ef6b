#include "scenes/sphere/sphere.h"

#include <array>
#include <cstdint>

#include "display/kernel.h"
#include "display/pictures.h"
#include "display/sine_tables.h"
#include "display/uncrunch.h"
#include "pc/dos.h"
#include "pc/io.h"

// The scene's own names, kept apart from the C library's (time, log, y1 ...).
namespace sphere_scene {

namespace {

struct cords {
  int16_t x, y, z;
};

constexpr uint16_t kText = 0xB800;
constexpr int16_t dfocale = 100;  // focal distance of the perspective
constexpr int16_t punti_in = 31;  // points per ring

std::array<cords, 311> matrix_obj;  // 1..310; 0 unused
int16_t nplots_obj;                 // points drawn this frame, from 1
int16_t rotX, rotY, rotz;           // angles in table steps, 0..627
uint16_t alpha;                     // divisor of the ring spacing
uint16_t time;                      // frame counter
int16_t x;

// Only the text rows: prey[row] is the row's byte offset in the text page.
void PRE_PIXEL2() {
  for (int16_t row = 1; row <= 200; ++row) prey[row] = uint16_t(160 * row);
}

// Nine rings of punti_in points. A ring's radius is seno[diametro * cer]; its height is a
// running sum of half sines, so the rings are unevenly spaced and the sphere sits off
// centre. x and z use different scales (50 and 60) to suit the text grid.
void DEF_SPHERE() {
  int16_t diametro, cer, punti, increm, index, res;
  index = 0;
  diametro = int16_t(uint16_t(gradi) / uint16_t(2 * alpha) / 10);
  res = int16_t(-diametro);
  for (cer = 1; cer <= 9; ++cer) {
    res = int16_t(res + seno[(cer - 1) * diametro] / 2);
    increm = 20;
    for (punti = 1; punti <= punti_in; ++punti) {
      ++index;
      const int16_t radius = seno[diametro * cer];
      matrix_obj[index].x = int16_t(int16_t(radius * seno[punti * increm]) / 50);
      matrix_obj[index].z = int16_t(int16_t(radius * coseno[punti * increm]) / 60);
      matrix_obj[index].y = int16_t(100 - res);
    }
  }
  nplots_obj = index;
}

// Steps an angle and keeps it in 0..627.
void turn(int16_t& angle, int16_t by) {
  angle = int16_t(angle + by);
  if (angle >= gradi) angle = int16_t(angle - gradi);
  if (angle < 0) angle = int16_t(angle + gradi);
}

// Advances the rotation, then rotates, projects and draws the first nplots_obj points.
// Every sum and product is taken in 16 bits; each rotation also rescales (divisors 140, 80,
// 160, 160, 180, 220), which shapes the sphere for the text cells.
void RUOTA_obj(int16_t angX, int16_t angY, int16_t angZ) {
  int16_t XREALE, YREALE, ZREALE, XREALE1, YREALE1, ZREALE1, XREALE2, YREALE2, ZREALE2, sx, sy;
  turn(rotX, angX);
  turn(rotY, angY);
  turn(rotz, angZ);
  for (uint16_t i = 1; int(i) <= nplots_obj; ++i) {
    XREALE = matrix_obj[i].x;
    YREALE = matrix_obj[i].y;
    ZREALE = matrix_obj[i].z;

    XREALE1 = XREALE;
    YREALE1 = int16_t(int16_t(YREALE * coseno[rotX] - ZREALE * seno[rotX]) / 140);
    ZREALE1 = int16_t(int16_t(ZREALE * coseno[rotX] + YREALE * seno[rotX]) / 80);

    XREALE2 = int16_t(int16_t(XREALE1 * coseno[rotY] - ZREALE1 * seno[rotY]) / 160);
    YREALE2 = YREALE1;
    ZREALE2 = int16_t(int16_t(ZREALE1 * coseno[rotY] + XREALE1 * seno[rotY]) / 160);

    XREALE = int16_t(int16_t(XREALE2 * coseno[rotz] - YREALE2 * seno[rotz]) / 180);
    YREALE = int16_t(int16_t(YREALE2 * coseno[rotz] + XREALE2 * seno[rotz]) / 220);
    ZREALE = ZREALE2;

    if (ZREALE == dfocale) continue;
    // Points behind the focal point get a negative divisor and land mirrored.
    const int16_t depth = int16_t(dfocale - ZREALE);
    sx = int16_t(int16_t(XREALE * 100 - ZREALE) / depth + 40);
    sy = int16_t(int16_t(YREALE * 100 - ZREALE) / depth + 15);
    if (sx > 0 && sx < 79 && sy > 0 && sy < 24) {
      const uint16_t cell = uint16_t(prey[sy] + 2 * sx);
      pokew(kText, cell, 0x558C);  // magenta on magenta: a solid block
      pokew(kText, uint16_t(cell + 2), 0x558C);
    }
  }
}

void WAIT_RASTER() {
  while ((inp(0x3DA) & 8) == 0) {
  }
}

// Blanks rows 1 to 24; row 0 keeps what the scrolling at start left there.
void clr_scr2() {
  for (int16_t row = 1; row <= 24; ++row)
    for (int16_t column = 0; column <= 79; ++column)
      pokew(kText, uint16_t(prey[row] + 2 * column), 0x0020);
}

}  // namespace

void sphere() {
  alpha = 1;
  time = 0;
  for (x = 1; x <= 80; ++x) WriteLn();  // scrolls the screen empty
  UNCRUNCH(IMAG, kPictureAt, IMAG_LENGTH);
  SAVESIN(100, 100);
  PRE_PIXEL2();
  DEF_SPHERE();
  rotX = 100;
  rotY = 0;
  rotz = 0;
  nplots_obj = 0;  // the frame loop reveals the points one by one

  do {
    WAIT_RASTER();
    clr_scr2();
    UNCRUNCH(IMAG, kPictureAt, IMAG_LENGTH);
    RUOTA_obj(1, 2, 3);
    if (time > 200 && time < 469) ++nplots_obj;
    ++time;
  } while (time != 1000);
}

}  // namespace sphere_scene
