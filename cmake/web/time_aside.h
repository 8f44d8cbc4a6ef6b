// Forced ahead of the sphere scene in the web build. Emscripten's C++ library declares the C
// library's time() in the global namespace from <memory> on, where it clashes with the
// scene's own frame counter `time`; with the declaration renamed here, before anything else
// includes <time.h>, the scene's name is the only one.
#pragma once

#define time korb_libc_time
#include <time.h>

#include <ctime>
#undef time
