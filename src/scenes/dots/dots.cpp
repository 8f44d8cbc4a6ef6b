#include "scenes/dots/dots.h"

#include <array>
#include <cstdint>

#include "display/kernel.h"
#include "display/sine_tables.h"
#include "pc/bios.h"
#include "pc/io.h"

// The scene's own names, kept apart from the C library's (time, log, y1 ...).
namespace dots_scene {

namespace {

struct rgb {
  uint8_t r, g, b, tem;  // target colour and the frames it is held
};

constexpr uint16_t kVideo = 0xA000;
constexpr uint16_t how_forms = 17;
constexpr int16_t numfaid = 16;

// One row per form, loaded in this column order: MOVEX, MOVEY, sx, sy, a1, a2, a3, B1, B2,
// B3, x, y, Z, b, c, ruota_fiore, alpha, numa. Rows are numbered from 1.
constexpr int16_t pre_pos[how_forms][18] = {
    {4, 2, 310, 229, 0, 4, 2, 19, 4, 2, 409, 258, 384, 47, 28, 0, 120, 17},
    {8, 6, 3, -3, 0, 2, 1, 28, 25, 0, 183, 213, 247, 472, 434, 0, 120, 17},
    {4, 2, -11, 12, -1, 0, 6, 13, 0, 5, 216, 417, 1, 226, 112, 2, 170, 11},
    {5, 6, 30, 15, 0, 0, 1, 0, 12, 0, 227, 245, 561, 69, 547, 2, 264, 6},
    {25, 3, -53, -54, 49, 0, 0, 1, 2, 2, 26, 6, 265, 127, 99, 0, 120, 17},
    {11, 6, -2, 22, 0, 4, 2, 12, 4, 2, 12, 70, 540, 418, 319, 2, 254, 5},
    {5, 3, 36, 57, 0, 3, 2, 5, 2, 3, 369, 351, 139, 530, 249, 2, 689, 1},
    {0, 8, 46, 0, 2, 0, 0, 15, 52, 17, 280, 262, 50, 441, 70, 0, 230, 8},
    {0, 8, 46, 0, 2, 0, 0, 15, 52, 17, 280, 262, 50, 441, 70, 0, 138, 15},
    {11, 4, 42, 0, 26, 21, 14, 15, 0, 6, 535, 181, 506, 176, 247, 10, 194, 10},
    {6, 13, 51, 35, 0, 13, 4, 3, 0, 0, 484, 558, 443, 221, 340, 0, 192, 10},
    {4, 8, -13, 12, 0, 0, 0, 76, 2, 1, 402, 519, 576, 247, 17, 0, 230, 8},
    {6, 8, -44, -34, 1, 3, 3, 3, 3, 3, 427, 397, 264, 424, 319, 0, 193, 10},
    {0, 8, 52, 3, 0, 0, 33, 66, 33, 0, 505, 495, 108, 125, 331, 10, 189, 10},
    {4, 2, 310, 229, 0, 4, 2, 19, 4, 2, 409, 258, 384, 47, 28, 0, 120, 17},
    {6, 6, -17, -16, 0, 0, 1, 91, 0, 0, 330, 90, 437, 544, 64, 0, 125, 16},
    {7, 6, 14, 38, 2, 4, 3, 8, 5, 3, 488, 323, 387, 369, 364, 0, 75, 27},
};

// Page selection: page A at offset 0, page B at dida * 256, which runs past the end of the
// plane and wraps to its start.
uint8_t dida;
uint16_t dada;
uint8_t w, w1, w2;

// The path of the figure and the current form.
int16_t x, y, Z, b, c;
int16_t XS, YS, ZS, X1, Y1, sx, sy;
int16_t rotz;
int16_t MOVEX, MOVEY, a1, a2, a3, B1, B2, B3, ruota_fiore;
uint16_t alpha;  // flowers per frame
uint16_t numa;   // dots per flower
uint16_t timing, timex, postim;

// The dots' colour drift.
std::array<rgb, 21> palette;  // 1..20; 0 unused
uint8_t rd, gd, bd, ra, ga, ba;
int16_t indxt, timer_color;

// The wipe.
int16_t ya, a, aa, volta;

void PRE_PIXEL2() {
  for (int16_t X = 0; X <= 640; ++X) {
    shift_xI[X] = uint16_t(X / 8);
    shift_xII[X] = uint16_t(8 * shift_xI[X]);
  }
  for (int16_t Y = 0; Y <= 480; ++Y) prey[Y] = uint16_t(80 * Y);
}

void load_form(const int16_t (&row)[18]) {
  MOVEX = row[0];
  MOVEY = row[1];
  sx = row[2];
  sy = row[3];
  a1 = row[4];
  a2 = row[5];
  a3 = row[6];
  B1 = row[7];
  B2 = row[8];
  B3 = row[9];
  x = row[10];
  y = row[11];
  Z = row[12];
  b = row[13];
  c = row[14];
  ruota_fiore = row[15];
  alpha = uint16_t(row[16]);
  numa = uint16_t(row[17]);
}

// The first form, not a row of pre_pos.
void init_sinus() {
  load_form({0, 5, 11, 15, 51, 0, 56, 0, 0, 0, 0, 0, 0, 0, 0, 0, 120, 17});
}

// Write mode 0, read mode 0, and the planes that CPU writes reach.
void SETCOLORPLANE(uint8_t col) {
  outpw(0x3CE, 0x0005);
  outpw(0x3C4, uint16_t(col * 256 + 2));
}

// Captures the caption from the BIOS font in mode 13h, then draws it enlarged and turned a
// quarter turn, with its shadow, on both pages of mode 12h. pixel copies plane 0's byte into
// the planes it writes, so where front and shadow share a byte the pixels get value 7.
void print() {
  static const char log[5] = {'k', 'o', 'r', 'b', '!'};
  std::array<bool, 321> logo{};  // 1..320
  int16_t indx, dos, dimX, dimY, locX, locY, fx, fy;

  setta_grx(19);
  Registers regs;
  regs.ax = 0x1300;
  regs.bx = 0x0001;  // page 0, colour 1
  regs.cx = 5;
  regs.dx = 0x0000;  // row 0, column 0
  regs.es_bp = log;
  Intr(0x10, regs);

  indx = 0;
  for (int16_t y = 0; y <= 6; ++y)
    for (int16_t x = 0; x <= 36; ++x) {
      ++indx;
      logo[indx] = peekb(kVideo, uint16_t(y * 320 + x)) != 0;
    }

  setta_grx(18);
  SETCOLORPLANE(3);
  color(3, 50, 50, 50);
  color(5, 20, 20, 20);
  color(7, 50, 40, 60);
  for (dos = 1; dos <= 2; ++dos) {
    dimX = 8;
    dimY = 18;
    indx = 0;
    for (int16_t y = 0; y <= 6; ++y)
      for (int16_t x = 0; x <= 36; ++x) {
        locX = int16_t(dimX * x);
        locY = int16_t(dimY * y);
        ++indx;
        if (!logo[indx]) continue;
        for (fy = locY; fy <= locY + dimY; ++fy)
          for (fx = locX; fx <= locX + dimX; ++fx) {
            SETCOLORPLANE(3);
            pixel(int16_t(630 - fy), int16_t(fx + 85));
            SETCOLORPLANE(5);
            pixel(int16_t(620 - fy), int16_t(fx + 80));
          }
      }
    d_buffer_offset = dada;  // the second pass draws page B
  }
  SETCOLORPLANE(1);
}

void def_palette() {
  static constexpr rgb colours[numfaid] = {
      {13, 3, 20, 120},   {50, 20, 0, 120},  {33, 27, 42, 120}, {20, 60, 40, 120},
      {88, 42, 86, 120},  {30, 5, 30, 120},  {100, 0, 0, 120},  {30, 30, 10, 120},
      {100, 100, 0, 120}, {30, 60, 60, 120}, {19, 61, 19, 120}, {60, 60, 60, 120},
      {53, 97, 70, 120},  {50, 60, 30, 120}, {0, 52, 53, 120},  {0, 0, 0, 120},
  };
  for (int16_t i = 1; i <= numfaid; ++i) palette[i] = colours[i - 1];
}

// Note the parameter order: red, blue, green.
void setcolor(uint8_t col, uint8_t r, uint8_t b, uint8_t g) {
  if (col != 0) color(col, r, g, b);
}

// A ramp of n + 1 steps from (rf, gf, bf) to (ri, gi, bi); every step goes to entry 57.
void calcola(int16_t rf, int16_t gf, int16_t bf, int16_t ri, int16_t gi, int16_t bi, int16_t n,
             int16_t start) {
  int16_t incr, incg, incb, ri2, gi2, bi2;
  incr = int16_t((ri - rf) / n);
  incg = int16_t((gi - gf) / n);
  incb = int16_t((bi - bf) / n);
  ri2 = rf < ri ? 0 : ri;
  gi2 = gf < gi ? 0 : gi;
  bi2 = bf < bi ? 0 : bi;
  for (int16_t i = start; i <= start + n; ++i) {
    setcolor(57, uint8_t(ri2), uint8_t(gi2), uint8_t(bi2));
    ri2 = int16_t(ri2 + incr);
    gi2 = int16_t(gi2 + incg);
    bi2 = int16_t(bi2 + incb);
  }
}

// Each component steps once towards the target and is never raised above 63; every timex
// frames the next palette entry becomes the target.
void faid() {
  const rgb& T = palette[indxt];
  if (rd < T.r && rd < 63) ++rd;
  if (gd < T.g && gd < 63) ++gd;
  if (bd < T.b && bd < 63) ++bd;
  if (rd > T.r && rd > 0) --rd;
  if (gd > T.g && gd > 0) --gd;
  if (bd > T.b && bd > 0) --bd;
  ++timer_color;
  if (timer_color == int16_t(timex)) {
    timer_color = 0;
    ++indxt;
    timex = palette[indxt].tem;
    if (indxt == numfaid) indxt = 1;
  }
}

// Waits for the retrace, then picks the page this frame draws (and, in the figure's
// phases, shows from the next retrace on).
void loop() {
  while ((inp(0x3DA) & 8) == 0) {
  }
  if (w == 0) {
    hibyte = dida;
    d_buffer_offset = dada;
  } else {
    hibyte = 0;
    d_buffer_offset = 0;
  }
}

void wrap(int16_t& phase) {
  if (phase >= gradi) phase = int16_t(phase - gradi);
}

// One point turned numa times about (230, 230); the rotation carries over between flowers.
void flower(int16_t dx, int16_t dy, int16_t num) {
  (void)num;
  const uint16_t numb = uint16_t(gradi / numa);
  const int16_t oldz = rotz;
  for (uint16_t i = 1; i <= numa; ++i) {
    rotz = int16_t(rotz + numb);
    if (rotz > gradi) rotz = int16_t(rotz - gradi);
    pixel(int16_t(int16_t(dx * coseno[rotz] - dy * seno[rotz]) / 80 + 230),
          int16_t(int16_t(dx * seno[rotz] + dy * coseno[rotz]) / 110 + 230));
  }
  rotz = int16_t(oldz + ruota_fiore);
  if (rotz > gradi) rotz = int16_t(rotz - gradi);
}

// One step of the path's three phases.
void step_path() {
  x = int16_t(x + a1 + B1);
  y = int16_t(y + a2 + B2);
  Z = int16_t(Z + a3 + B3);
  wrap(x);
  wrap(y);
  wrap(Z);
}

// alpha flowers along a path of summed sine waves; the path moves on one step per frame.
void SINUS() {
  b = int16_t(b + MOVEX);
  c = int16_t(c + MOVEY);
  wrap(b);
  wrap(c);
  step_path();
  XS = x;
  YS = y;
  ZS = Z;
  for (uint16_t L = 1; L <= alpha; ++L) {
    step_path();
    X1 = int16_t(b + x);
    Y1 = int16_t(c + y);
    wrap(X1);
    wrap(Y1);
    sx = int16_t((seno[X1] + seno[Z]) / 5);
    sy = int16_t((coseno[Y1] + seno[Z]) / 5);
    flower(int16_t(sx + 50), sy, int16_t(L));
  }
  x = XS;
  y = YS;
  Z = ZS;
}

// Clears the dots' rectangle (columns 0 to 479, rows 60 to 400) of the page not drawn in
// this frame, in the planes of the map mask.
void CLR_SCR() {
  for (int16_t row = 60; row <= 400; ++row) {
    const uint16_t at = uint16_t(w * dada + prey[row]);
    for (uint16_t i = 0; i < 30; ++i) pokew(kVideo, uint16_t(at + 2 * i), 0);
  }
}

// Every timex + 1 frames the next row of pre_pos; rows 2 to 16, then 1 again.
void change_sinus() {
  ++timing;
  if (timing > timex) {
    timing = 0;
    ++postim;
    if (postim == how_forms) postim = 1;
    load_form(pre_pos[postim - 1]);
  }
}

void swap_pages() {
  w2 = w;
  w = w1;
  w1 = w2;
}

}  // namespace

void DOTS() {
  PRE_PIXEL2();
  SAVESIN(140, 150);
  dida = 130;
  dada = uint16_t(dida * 256);
  w = 0;
  w1 = 1;
  rotz = 0;
  d_buffer_offset = 0;
  ruota_fiore = 0;
  init_sinus();
  print();
  indxt = 2;
  timer_color = 0;
  def_palette();
  ra = 0;
  ga = 0;
  ba = 0;
  rd = 20;
  gd = 40;
  bd = 80;  // above the DAC's range: shows as its low six bits until it falls below 64
  timing = 0;
  timex = 120;
  SETCOLORPLANE(9);  // dots go to planes 0 and 3: value 9, DAC entry 57
  lowbyte = 0;
  postim = 1;

  // The figure, until the colour reaches palette entry 15.
  do {
    loop();
    faid();
    calcola(ra, ga, ba, rd, bd, gd, 1, 57);
    D_BUFFER();
    SINUS();
    CLR_SCR();
    change_sinus();
    swap_pages();
  } while (!(Keypressed() || indxt == 15));

  // The figure fades out, one flower fewer per frame.
  do {
    loop();
    faid();
    calcola(ra, ga, ba, rd, bd, gd, 1, 57);
    D_BUFFER();
    --alpha;
    SINUS();
    CLR_SCR();
    swap_pages();
  } while (!(Keypressed() || alpha == 0));

  // The wipe: everything with plane 3 set is black from here on; two diagonal sweeps copy
  // plane 0's bytes into plane 3 and so black out the signature. The page shown stays.
  y = -200;
  ya = 641;
  for (uint8_t col = 57; col <= 63; ++col) setcolor(col, 0, 0, 0);
  do {
    loop();
    for (volta = 1; volta <= 3; ++volta) {
      ++y;
      --ya;
      a = y;
      for (x = 630; x >= 490; --x) {
        y = int16_t(y + 2);
        if (y > 0 && y < 478 && x > 0 && x < 639) pixel(x, y);
      }
      y = a;
      aa = ya;
      for (x = 490; x <= 630; ++x) {
        ya = int16_t(ya - 2);
        if (ya > 0 && ya < 478 && x > 0 && x < 639) pixel(x, ya);
      }
      ya = aa;
    }
    swap_pages();
  } while (!(Keypressed() || y > 400));
}

}  // namespace dots_scene
