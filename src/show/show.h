// The show: the four scenes in order, once with the end screen or forever.
#pragma once

void looper();
[[noreturn]] void looped();
