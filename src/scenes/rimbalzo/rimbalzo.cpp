#include "scenes/rimbalzo/rimbalzo.h"

#include <array>
#include <cstdint>

#include "display/kernel.h"
#include "display/sine_tables.h"
#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/io.h"
#include "scenes/rimbalzo/ball_step.h"

void rimbalzo_ball_step(factor& ball) {
  ball.grado = int16_t(ball.grado + ball.num_rimb);
  if (ball.grado >= 314) {  // a bounce: the next arc is lower
    ball.grado = int16_t(ball.grado - 314);
    if (ball.alte < 10) ++ball.alte;
  }
  ball.posx = int16_t(ball.posx + ball.xdir);
  ball.posy = int16_t(185 - seno[ball.grado] / ball.alte);
  if (ball.posx >= 319 || ball.posx <= 0) ball.xdir = int16_t(-ball.xdir);
  if (Rpixel(ball.posx, ball.posy)) ball.xdir = int16_t(-ball.xdir);
  pixel(ball.posx, ball.posy);
}

// The scene's own names, kept apart from the C library's (time, log, y1 ...).
namespace rimbalzo_scene {

namespace {

constexpr uint16_t balls = 500;
constexpr uint16_t kVideo = 0xA000;

std::array<factor, balls + 1> direct{};  // balls 1..balls
uint16_t nball = 0;                      // balls moved and drawn per frame
uint16_t dela = 0;                       // frame divider for the arrival of the balls
int16_t XA = 0, ya = 0, AY = 0;

// The caption: a full stop, three letters, a full stop.
std::array<char, 30> log = {'.', 'K', 'R', 'B', '.'};
// The captured caption, 7 rows of 37 pixels from index 1.
std::array<bool, 1921> logo{};

uint8_t w = 0, w1 = 1, w2 = 0;  // page shown (0: A, 1: B), its complement, swap temporary

void PRE_PIXEL2() {
  for (uint16_t x = 0; x <= 319; ++x) shift_xI[x] = x / 8;
  for (uint16_t x = 0; x <= 319; ++x) shift_xII[x] = 8 * shift_xI[x];
  for (uint16_t y = 0; y <= 200; ++y) prey[y] = 40 * y;
}

void init_ball() {
  Randomize();
  for (uint16_t num = 1; num <= nball; ++num) {
    direct[num].num_rimb = int16_t(Random(5));
    direct[num].xdir = int16_t(Random(5) + 1);
    direct[num].posx = int16_t(Random(320));
    direct[num].alte = int16_t(Random(4) + 1);
    direct[num].grado = 1;
  }
}

// Write mode 0, read mode 0; the map mask selects the planes that later writes reach.
void SETCOLOR(uint8_t col) {
  outpw(0x3CE, 0x0005);
  outpw(0x3C4, uint16_t(col * 256 + 2));
}

// Lets the BIOS draw the caption in mode 0x13 with its 8x8 font and reads the pixels back.
void print() {
  setta_grx(19);
  Registers regs;
  regs.ax = 0x1300;
  regs.bx = 0x0001;  // page 0, colour 1
  regs.cx = 5;
  regs.dx = 0x0000;  // row 0, column 0
  regs.es_bp = log.data();
  Intr(0x10, regs);
  uint16_t indx = 0;
  for (uint16_t y = 0; y <= 6; ++y)
    for (uint16_t x = 0; x <= 36; ++x) {
      ++indx;
      logo[indx] = peekb(kVideo, uint16_t(y * 320 + x)) != 0;
    }
  setta_grx(13);
  SETCOLOR(3);
}

// Each caption pixel becomes a block one byte wide and dimy + 1 rows high.
void PRINT_IT(uint8_t posx, uint8_t posy, uint8_t dimy) {
  constexpr uint16_t dimx = 8;
  uint16_t indx = 0;
  for (uint16_t y = 0; y <= 6; ++y)
    for (uint16_t x = 0; x <= 36; ++x) {
      const uint16_t locX = dimx * x;
      const uint16_t locY = uint16_t(dimy * y + 1);
      ++indx;
      if (posx + locX > 0 && posx + locX < 290 && logo[indx])
        for (uint16_t fy = locY; fy <= locY + dimy; ++fy)
          if (posy + fy > 0 && posy + fy < 195)
            pokeb(kVideo,
                  uint16_t(prey[posy + fy] + shift_xI[posx] + shift_xI[locX] + d_buffer_offset),
                  255);
    }
}

// Clears the page being drawn (named by w1) in the planes of the map mask.
void CLR_SCR() {
  const uint16_t page = w1 == 0 ? 0 : 8200;
  for (uint16_t i = 0; i < 8000; i += 2) pokew(kVideo, uint16_t(page + i), 0);
}

// Shows the page drawn in the frame before, waits for the retrace, draws the other one.
void loop() {
  if (w == 1) {
    lowbyte = 8;
    hibyte = 32;
  } else {
    lowbyte = 0;
    hibyte = 0;
  }
  D_BUFFER();
  while ((inp(0x3DA) & 8) == 0) {
  }
  d_buffer_offset = w == 1 ? 0 : 8200;
}

void rimbalzo() {
  for (uint16_t num = 1; num <= nball; ++num) rimbalzo_ball_step(direct[num]);
}

// A dark red curtain closes over page A from the top and the bottom, four rows a frame.
void faid_it() {
  SETCOLOR(1);
  color(1, 28, 10, 12);
  d_buffer_offset = 0;
  for (int16_t dy = 0; dy < 128; dy += 4) {
    for (uint16_t x = 0; x <= 39; ++x)
      for (int16_t y = 1; y <= 4; ++y) {
        pokeb(kVideo, uint16_t(prey[y + dy] + x), 255);
        pokeb(kVideo, uint16_t(prey[200 - (y + dy)] + x), 255);
      }
    while ((inp(0x3DA) & 8) == 0) {
    }
  }
}

}  // namespace

void RIMBALZO() {
  nball = balls;
  setta_grx(13);
  PRE_PIXEL2();
  SAVESIN(185, 110);
  init_ball();
  w = 0;
  w1 = 1;
  d_buffer_offset = 0;
  nball = 0;
  dela = 0;
  print();
  color(1, 60, 45, 60);
  color(2, 9, 11, 15);
  SETCOLOR(2);
  PRINT_IT(1, 10, 10);
  d_buffer_offset = 8200;
  PRINT_IT(1, 10, 10);
  SETCOLOR(1);
  ya = 0;
  XA = 0;

  // The caption and its shadow unfold from a single row to full height.
  do {
    loop();
    ++XA;
    if (XA == 2) {
      ++ya;
      XA = 0;
    }
    SETCOLOR(2);
    CLR_SCR();
    PRINT_IT(1, 10, uint8_t(ya));
    SETCOLOR(1);
    CLR_SCR();
    PRINT_IT(1, 1, uint8_t(ya));
    w2 = w;
    w = w1;
    w1 = w2;
  } while (!(Keypressed() || ya == 10));

  // Both pages get the full caption and shadow.
  SETCOLOR(1);
  CLR_SCR();
  SETCOLOR(2);
  CLR_SCR();
  d_buffer_offset = 8200;
  SETCOLOR(2);
  PRINT_IT(1, 10, 10);
  SETCOLOR(1);
  PRINT_IT(1, 1, 10);
  d_buffer_offset = 0;
  SETCOLOR(2);
  PRINT_IT(1, 10, 10);
  SETCOLOR(1);
  PRINT_IT(1, 1, 10);

  // One more ball each frame; the shadow in plane 1 stays as drawn.
  do {
    if (nball < balls) {
      ++dela;
      if (dela == 1) {
        dela = 0;
        ++nball;
      }
    }
    loop();
    CLR_SCR();
    PRINT_IT(1, 1, 10);
    rimbalzo();
    w2 = w;
    w = w1;
    w1 = w2;
  } while (!(Keypressed() || nball == balls));

  // The balls leave four a frame while caption and shadow slide down.
  AY = 1;
  do {
    loop();
    ++AY;
    CLR_SCR();
    SETCOLOR(1);
    CLR_SCR();
    rimbalzo();
    if (nball > 0) nball = uint16_t(nball - 4);
    PRINT_IT(1, uint8_t(AY), 10);
    SETCOLOR(2);
    PRINT_IT(1, uint8_t(AY + 10), 10);
    w2 = w;
    w = w1;
    w1 = w2;
  } while (!(Keypressed() || AY == 220));

  faid_it();
}

}  // namespace rimbalzo_scene
