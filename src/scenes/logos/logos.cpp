#include "scenes/logos/logos.h"

#include <array>
#include <cstdint>

#include "display/kernel.h"
#include "display/sine_tables.h"
#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/io.h"
#include "scenes/logos/worm_step.h"

WormPosition logos_worm_step(uint16_t dirx, uint8_t x, uint8_t y) {
  if (x >= 254) x = uint8_t(x - 12);
  if (x == 0) x = uint8_t(x + 12);
  if (y >= 199) y = uint8_t(y - 12);
  if (y == 0) y = uint8_t(y + 12);
  switch (dirx) {
    case 1:
      ++x;
      break;
    case 2:
      --x;
      break;
    case 3:
      ++y;
      break;
    case 4:
      --y;
      break;
    case 6:
      ++x, ++y;
      break;
    case 7:
      ++x, --y;
      break;
    case 8:
      --x, --y;
      break;
    case 9:
      --x, ++y;
      break;
    case 10:
      x = uint8_t(x + 3), y = uint8_t(y + 2);
      break;
    default:
      break;  // 0, 5, 11 to 14: the worm rests
  }
  return {x, y};
}

// The scene's own names, kept apart from the C library's (time, log, y1 ...).
namespace logos_scene {

namespace {

constexpr uint16_t num_car = 30;
constexpr uint16_t maxver = 850;
constexpr uint16_t kVideo = 0xA000;

std::array<uint8_t, maxver + 1> vermsx{}, vermsy{};  // worms 1..maxver
// The glyph strip: 8 rows of 241 cells from index 1; cell (c, r) is logo[r * 241 + c + 1].
std::array<bool, 8 * 241 + 1> logo{};
std::array<char, num_car + 1> log{};  // "a" to "~" from index 1
uint16_t DODA = 0;                    // fill pattern of the back page
uint16_t timing = 0;                  // frames since the last shift of DODA
int16_t TIM2 = 0;                     // frame counter
uint8_t w = 0, w1 = 1, w2 = 0;        // page shown (0: A, 1: B), its complement, swap temporary
int16_t dx = 0, dy = 0;               // table indexes that drive the texts
uint16_t locX = 0, locY = 0, fy = 0;

// Write mode 0, read mode 0; the map mask selects the planes that later writes reach.
void SETCOLOR(uint8_t col) {
  outpw(0x3CE, 0x0005);
  outpw(0x3C4, uint16_t(col * 256 + 2));
}

// Fills the back page with the pattern DODA in the planes of the map mask.
void CLR_SCR() {
  const uint16_t deo = d_buffer_offset;
  for (uint8_t y = 0; y <= 199; ++y) {
    const uint16_t dy = prey[y];
    for (uint16_t i = 0; i < 40; i += 2) pokew(kVideo, uint16_t(deo + dy + i), DODA);
  }
}

// Lets the BIOS draw "a" to "~" in mode 0x13 with its 8x8 font and reads the pixels back.
void PRINT() {
  setta_grx(0x13);
  for (uint16_t x = 0; x <= 255; ++x) color(uint8_t(x), 28, 10, 12);
  for (uint16_t x = 1; x <= num_car; ++x) log[x] = char(0x60 + x);
  Registers regs;
  regs.ax = 0x1300;
  regs.bx = 0x0001;  // page 0, colour 1
  regs.cx = num_car;
  regs.dx = 0x0000;  // row 0, column 0
  regs.es_bp = &log[1];
  Intr(0x10, regs);
  for (uint16_t y = 0; y <= 7; ++y)
    for (uint16_t x = 0; x <= 240; ++x)
      logo[y * 241 + x + 1] = peekb(kVideo, uint16_t(320 * y + x)) != 0;
}

// Draws five characters as block letters: each glyph pixel a block 32 pixels wide and
// dimy + 1 rows high, the letters 256 pixels apart; blocks are clipped whole.
void PRINT_IT(int16_t posx, int16_t posy, int16_t dimy, char A, char B, char C, char D, char E) {
  constexpr uint16_t dimx = 32;
  for (uint8_t quante = 1; quante <= 5; ++quante) {
    const uint8_t LETT = uint8_t(uint8_t(A) - 0x61);
    if (LETT != 191) {  // a blank draws nothing
      for (uint16_t y = 0; y <= 7; ++y)
        for (uint16_t x = 0; x <= 7; ++x) {
          locX = uint16_t(256 * (quante - 1) + dimx * x);
          locY = uint16_t(dimy * y + 1);
          const int16_t clipb = int16_t(posx + locX);
          if (clipb > 0 && clipb < 290 && logo[y * 241 + 8 * LETT + x + 1])
            for (fy = locY; fy <= locY + dimy; ++fy) {
              const int16_t clipa = int16_t(posy + fy);
              if (clipa > 0 && clipa < 195) {
                const uint16_t a = uint16_t(shift_xI[clipb] + prey[clipa] + d_buffer_offset);
                pokew(kVideo, a, 0xFFFF);
                pokew(kVideo, uint16_t(a + 2), 0xFFFF);
              }
            }
        }
    }
    const char res = A;
    A = B;
    B = C;
    C = D;
    D = E;
    E = res;
  }
}

void PRE_PIXEL2() {
  for (uint16_t x = 0; x <= 319; ++x) shift_xI[x] = x / 8;
  for (uint16_t x = 0; x <= 319; ++x) shift_xII[x] = 8 * shift_xI[x];
  for (uint16_t y = 0; y <= 200; ++y) prey[y] = 40 * y;
}

// The two texts swing on their sine paths.
void FLYNG() {
  dy = int16_t(dy + 3);
  if (dy >= 628) dy = int16_t(dy - 628);
  dx = int16_t(dx + 4);
  if (dx >= 628) dx = int16_t(dx - 628);
  SETCOLOR(1);
  PRINT_IT(int16_t(seno[dx] - 400), int16_t(coseno[dy] - 10), 30, 'i', 'n', 't', 'r', 'o');
  SETCOLOR(2);
  PRINT_IT(int16_t(4 * coseno[dx] - 410), int16_t(seno[dy] / 3 - 10), 30, ' ', 'k', 'r', 'b', ' ');
}

void PRE_verms() {
  for (uint16_t x = 1; x <= maxver; ++x) {
    vermsx[x] = 1;
    vermsy[x] = 1;
  }
}

// Moves worms 1 to how one random step each and draws them.
void vermsIT(uint16_t how) {
  for (uint16_t x = 1; x <= how; ++x) {
    const uint16_t dirx = Random(15);
    const WormPosition moved = logos_worm_step(dirx, vermsx[x], vermsy[x]);
    vermsx[x] = moved.x;
    vermsy[x] = moved.y;
    pixel(vermsx[x], vermsy[x]);
  }
}

}  // namespace

void logos() {
  Randomize();
  PRE_verms();
  dx = 0;
  dy = 0;
  setta_grx(0x0D);
  PRE_PIXEL2();
  SAVESIN(585, 80);
  PRINT();
  setta_grx(0x0D);
  w = 0;
  w1 = 1;
  color(1, 8, 10, 12);
  color(2, 18, 10, 12);
  color(3, 28, 10, 12);
  DODA = 0xFFFF;
  timing = 0;
  TIM2 = 0;

  do {
    // The fill loses one more pixel of every 16 each 11 frames.
    if (DODA != 0) {
      ++timing;
      if (timing > 10) {
        timing = 0;
        DODA = uint16_t(DODA >> 1);
      }
    }
    if (w == 1) {
      lowbyte = 0x08;
      hibyte = 0x20;
    } else {
      lowbyte = 0;
      hibyte = 0;
    }
    D_BUFFER();
    while ((inp(0x3DA) & 8) == 0) {
    }
    ++TIM2;
    color(0, 2, 4, 8);
    d_buffer_offset = w == 1 ? 0 : 8200;
    SETCOLOR(1);
    CLR_SCR();
    SETCOLOR(2);
    CLR_SCR();
    SETCOLOR(3);
    vermsIT(840);
    FLYNG();
    w2 = w;
    w = w1;
    w1 = w2;
  } while (TIM2 != 700);
}

}  // namespace logos_scene
