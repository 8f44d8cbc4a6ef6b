#include "music/modfile.h"

bool LoadModFile(File&, MODFile& ModF, int32_t) {
  ModF = MODFile{};
  return false;
}

void DumpMODFile(MODFile&) {}
