// The module player: it runs in the sound card's timer callback, a row or effect tick
// every 19.92 ms, and drives four card voices.
#pragma once

#include <cstdint>

#include "music/modfile.h"

bool InitMODPlay(bool EmNTSC, const MODFile& GMod);
void StartMod();
void StopMod();
void SetMODVolume(uint8_t Vol);
void ShutMODPlay();
