#pragma once

#include <string>

#include "pc/host.h"

namespace host {

// Writes frame as an 8-bit RGB PNG; throws HostError when the file cannot be written.
void write_png(const std::string& path, const pc::Frame& frame);

}  // namespace host
