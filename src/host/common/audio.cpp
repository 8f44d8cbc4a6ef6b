/*
 * Builds the card's power-on settings from the host's settings and powers the card on with them.
 */
#include "host/common/audio.h"

#include "ultrasound/card.h"

namespace host {

void power_on_card(const Settings& settings, bool audio_output) {
  ultrasound::CardSettings card;
  card.base_port = settings.gus_port;
  card.dram_bytes = settings.gus_dram_kb * 1024;
  // Sound goes out only when the caller asks for it and the settings do not forbid it.
  card.audio_output = audio_output && !settings.no_audio;
  card.fail_reset = settings.gus_fail_reset;
  card.fail_close = settings.gus_fail_close;
  ultrasound::card().power_on(card);
}

}  // namespace host
