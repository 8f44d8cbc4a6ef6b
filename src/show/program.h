// The two programs built from the one main program: with the music subsystem and without.
#pragma once

void intro_korb_program();
void intro_korb_silent_program();
