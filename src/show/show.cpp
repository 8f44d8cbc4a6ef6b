/*
 * Plays the four scenes in order: looper runs them once and then shows the end screen in text
 * mode, while looped repeats them with no way out.
 */
#include "show/show.h"

#include "display/end_screen.h"
#include "display/kernel.h"
#include "scenes/dots/dots.h"
#include "scenes/logos/logos.h"
#include "scenes/rimbalzo/rimbalzo.h"
#include "scenes/sphere/sphere.h"

void looper() {
  sphere();
  DOTS();
  RIMBALZO();
  logos();
  setta_grx(3);
  stampa_fine();
}

void looped() {
  for (;;) {
    sphere();
    DOTS();
    RIMBALZO();
    logos();
    setta_grx(3);
  }
}
