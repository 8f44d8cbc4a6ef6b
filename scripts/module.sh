#!/usr/bin/env bash
# The module the intro plays as its "data.ZEB" when none is given, and the Debian package that
# holds it. Sourced by the scripts; CMake reads DEFAULT_MODULE from here for the install.
# A four-track module of tecnoballz-data, rich in vibrato and portamento.
DEFAULT_MODULE=/usr/share/games/tecnoballz/musics/mon-lapin_reg-zbb.mod
DEFAULT_MODULE_PACKAGE=tecnoballz-data
