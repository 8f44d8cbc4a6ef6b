// The rule every host follows for the program's standard output: what the program prints
// belongs to its emulated screen, which shows it. Held until the first frame, it reaches
// the host's own standard output only when no frame came at all (the help, the greetings,
// a start-up failure), so that `-h` prints in a terminal while a show leaves the terminal
// alone (no banner, no empty lines of the screen scrolling).
#pragma once

#include <string>
#include <string_view>

#include "host/common/output_file.h"

namespace host {

class ScreenText {
 public:
  void write(std::string_view bytes) {
    if (!frame_shown_) held_ += bytes;
  }
  // A frame was shown: the screen has the text, and will have what follows.
  void frame_shown() {
    frame_shown_ = true;
    held_.clear();
    held_.shrink_to_fit();
  }
  // At the program's end: the text of a run without frames to out, which is closed;
  // throws HostError when it cannot be written.
  void finish(OutputFile& out) {
    out.write(held_);
    held_.clear();
    out.close();
  }

 private:
  std::string held_;
  bool frame_shown_ = false;
};

}  // namespace host
