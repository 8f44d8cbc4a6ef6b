#pragma once

#include <string>

#include "pc/host.h"

namespace host {

// The 80x25 text screen: 25 lines of 80 characters in UTF-8, an empty line, then 25 lines
// of 80 attributes as two lowercase hex digits each. Every line ends with a line feed.
std::string text_dump(const pc::TextScreen& screen);

}  // namespace host
