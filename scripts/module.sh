#!/usr/bin/env bash
# The module the intro plays as its "data.ZEB" when none is given, and the Debian package that
# holds it. Sourced by the scripts; CMake reads DEFAULT_MODULE from here for the install.
# A four-track tune of tecnoballz-data with nine instruments, slides, portamento and volume
# slides that ends in a position jump back to its fourth pattern, so that the song never
# stops and the endless show (-e) never falls silent.
DEFAULT_MODULE=/usr/share/games/tecnoballz/musics/in-game-music-1_reg.mod
DEFAULT_MODULE_PACKAGE=tecnoballz-data
