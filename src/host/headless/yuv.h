// A picture in the colours that H.264 and VP9 keep: Y'CbCr of BT.601 in studio range (16 to
// 235, chroma 16 to 240), chroma at half the resolution across and down (4:2:0), as the
// planes of ffmpeg's yuv420p. Made here rather than by ffmpeg, so that 2.7 times fewer bytes
// go through the pipe and the conversion runs beside the encoder.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/host.h"

namespace host {

// picture (even width and height) into planes: Y, then Cb, then Cr.
void to_yuv420(const pc::Frame& picture, std::vector<uint8_t>& planes);

}  // namespace host
