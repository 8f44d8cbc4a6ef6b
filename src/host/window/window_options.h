#pragma once

#include <string>

namespace host {

struct WindowOptions {
  std::string title = "intro_korb";  // the window's title, and the prefix of its messages
  int scale = 2;                     // initial size as a multiple of 640x480
  bool fullscreen = false;
};

}  // namespace host
