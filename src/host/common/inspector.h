// A host's read-only look at the run it presents, beside the console: the machine, the card
// and the player as they are for the frame on screen, and which of the music's channels
// are heard. What it gives are copies; nothing a host does here changes a frame, the
// program's output or the card's state.
#pragma once

#include "inspect/view.h"

namespace host {

class Inspector {
 public:
  virtual ~Inspector() = default;
  // The view now: the show, the VGA, the player (for a program with music) and the card.
  virtual inspect::View view() const = 0;
  // Whether someone looks: the card keeps each voice's recent output for the view's scopes
  // only meanwhile, so a run nobody looks at costs nothing more.
  virtual void watch(bool on) = 0;
  // Which channels of the music the card's output holds, from now on.
  virtual void listen(const inspect::Listening& listening) = 0;
  virtual const inspect::Listening& listening() const = 0;
};

}  // namespace host
