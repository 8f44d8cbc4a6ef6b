// The panel beside the show: everything a view of the run holds (the show, the VGA with its
// registers and colours, the music's pattern and channels with a scope of each, the card's
// voices) drawn into an RGBA picture with the VGA's 8x16 font. The window shows it over its
// picture; a recorder can put it beside the frames of a video.
#pragma once

#include <string_view>

#include "host/common/canvas.h"
#include "inspect/view.h"
#include "pc/host.h"

namespace host {

inline constexpr int kPanelColumns = 60, kPanelRows = 45;
inline constexpr int kPanelWidth = kPanelColumns * Canvas::kCellWidth;  // 480
inline constexpr int kPanelHeight = kPanelRows * Canvas::kCellHeight;   // 720

// Draws view into out (kPanelWidth x kPanelHeight); footer goes on the last line (the keys
// of the host that shows it, or nothing).
void draw_panel(const inspect::View& view, std::string_view footer, pc::Frame& out);

// How the panel names a key of the BIOS buffer: "Space", "a", "Esc", or its word in hex.
std::string key_name(uint16_t key);

}  // namespace host
