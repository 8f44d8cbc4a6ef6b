// A view of the run as JSON, for the web page's panel and the recorder's --view files: the
// same values the window's panel draws, each channel's scope cut down to a few points.
#pragma once

#include <string>

#include "inspect/view.h"

namespace host {

// The points of each channel's scope: its voice's recent output, left and right averaged,
// taken at even steps.
inline constexpr int kScopePoints = 64;

std::string view_json(const inspect::View& view);

}  // namespace host
