#include "scenes/dots/dots.h"

#include "display/kernel.h"
#include "pc/io.h"

void DOTS() {
  setta_grx(0x12);
  for (int i = 0; i < 3; ++i)
    while ((inp(0x3DA) & 8) == 0) {
    }
}
