#include "music/sound_startup.h"

void SoundDeviceStartup() {}
