#include "scenes/rimbalzo/rimbalzo.h"

#include "display/kernel.h"
#include "pc/io.h"

void RIMBALZO() {
  setta_grx(0x0D);
  for (int i = 0; i < 3; ++i)
    while ((inp(0x3DA) & 8) == 0) {
    }
}
