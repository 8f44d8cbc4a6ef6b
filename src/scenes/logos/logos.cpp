#include "scenes/logos/logos.h"

#include "display/kernel.h"
#include "pc/io.h"

void logos() {
  setta_grx(0x0D);
  for (int i = 0; i < 3; ++i)
    while ((inp(0x3DA) & 8) == 0) {
    }
}
