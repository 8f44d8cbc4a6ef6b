// The sound card as the hosts set it up and pull its output.
#pragma once

#include <cstdint>

#include "host/common/settings.h"

namespace host {

constexpr uint32_t kAudioRate = 44100;  // the card's rate with the 14 voices the intro opens

// Powers the card on with the host's settings (port, memory, audio output, test faults).
void power_on_card(const Settings& settings, bool audio_output);

}  // namespace host
