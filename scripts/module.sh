# The module the intro plays by default, from the Debian package tecnoballz-data: a
# four-track tune of nine instruments with slides, portamento and volume slides that ends
# in a position jump back to its fourth pattern, so that the song never stops and the
# endless show (-e) never falls silent. Sourced by play.sh.
DEFAULT_MODULE=/usr/share/games/tecnoballz/musics/in-game-music-1_reg.mod
