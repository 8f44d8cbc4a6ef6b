// Read-only access for a host to the run it presents, next to the console: snapshots of
// the machine, the card and the player at the frame on screen, and the choice of which
// music channels are heard. Snapshots are copies; nothing called here changes a frame,
// the program's output or the card's state.
#pragma once

#include "inspect/view.h"

namespace host {

class Inspector {
 public:
  virtual ~Inspector() = default;
  // A snapshot now: run position, VGA, player (for a program with music) and card.
  virtual inspect::View view() const = 0;
  // Whether someone watches: the card keeps each voice's recent output for the view's scopes
  // only meanwhile, so a run nobody looks at costs nothing more.
  virtual void watch(bool on) = 0;
  // Which channels of the music the card's output holds, from now on.
  virtual void listen(const inspect::Listening& listening) = 0;
  virtual const inspect::Listening& listening() const = 0;
};

}  // namespace host
