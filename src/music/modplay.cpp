#include "music/modplay.h"

bool InitMODPlay(bool, const MODFile&) { return false; }
void StartMod() {}
void StopMod() {}
void SetMODVolume(uint8_t) {}
void ShutMODPlay() {}
