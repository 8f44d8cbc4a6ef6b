// The card as the show's start-up leaves it for the music code: powered on with the given
// settings, the driver configured, the card open with 14 voices.
#pragma once

#include <gtest/gtest.h>

#include "ultrasound/card.h"
#include "ultrasound/ultradrv.h"

namespace korb_test {

inline void open_card_for_music(const ultrasound::CardSettings& settings = {}) {
  ultrasound::card().power_on(settings);
  Ultra_Config = {0x240, 1, 1, 11, 5};
  Ultra_Installed = true;
  ASSERT_TRUE(UltraOpen(Ultra_Config, 14));
}

}  // namespace korb_test
