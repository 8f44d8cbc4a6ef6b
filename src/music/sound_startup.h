// Makes the sound card ready before the main program runs (banner, checks, open, reset,
// exit procedure) or ends the program with codes 1 to 4.
#pragma once

void SoundDeviceStartup();
