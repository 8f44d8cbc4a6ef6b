// The module player: it runs in the sound card's timer callback, a row or effect tick
// every 19.92 ms, and drives four card voices.
#pragma once

#include <array>
#include <cstdint>

#include "inspect/view.h"
#include "music/modfile.h"

bool InitMODPlay(bool EmNTSC, const MODFile& GMod);
void StartMod();
void StopMod();
void SetMODVolume(uint8_t Vol);
void ShutMODPlay();
// What the player plays now, for a look from outside: position, speed, the pattern around
// the row, the channels. Reads only.
inspect::MusicView MODPlayerView();

// Playback rate in Hz of each Amiga period 57..908 (entries below 57 are unused), filled by
// InitMODPlay for the clock it is given.
extern std::array<uint16_t, 909> FreqTable;
// Card volume (0..511) for master volume 0..10 and channel volume 0..64.
extern const std::array<std::array<uint16_t, 65>, 11> TModVol;
// Vibrato offset in periods for depth 0..15 at position 0..63.
extern const std::array<std::array<int8_t, 64>, 16> VibTable;
// UltVoice[c + 1]: the low byte of channel c's card voice.
extern std::array<uint8_t, 5> UltVoice;
