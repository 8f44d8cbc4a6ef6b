#include "scenes/sphere/sphere.h"

#include "pc/io.h"

void sphere() {
  for (int i = 0; i < 3; ++i)
    while ((inp(0x3DA) & 8) == 0) {
    }
}
