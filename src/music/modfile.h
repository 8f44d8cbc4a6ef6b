// The loaded module: song name, 31 instruments (their samples live in the sound card's
// memory), the order table with its pattern blocks, the track count and the restart point.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "pc/file.h"

constexpr int MaxTracks = 4;

struct Note {
  uint8_t InstNum = 0;  // 0 = none
  int16_t Period = 0;   // Amiga period, 0 = no note
  uint8_t Effect = 0;
  uint8_t EffArg = 0;
};
using Track = std::array<Note, MaxTracks>;
using Pattern = std::array<Track, 64>;
using PPattern = std::shared_ptr<Pattern>;

struct Sheet {
  uint8_t Num = 0;  // pattern number from the file
  PPattern Patt;    // the pattern block, or none
};
using Script = std::array<Sheet, 128>;

struct Instrument {
  std::string IName;
  int32_t ILen = 0;    // sample bytes; once given card memory, without the two dropped bytes
  uint8_t ITune = 0;   // stored, never played
  uint16_t IAmpl = 0;  // default volume in the low byte
  uint8_t IMode = 0;   // 0 plays once, Loop_Voice loops
  int32_t IRepSt = 0;  // loop start: byte offset, then card address once placed
  int32_t IRepNd = 0;  // loop length in bytes, then the loop's end card address once placed
  // Card address of the first sample byte; -1: no card memory. 0 only in a record that was
  // never read (a placed sample starts at 1 or above, after its guard byte).
  int32_t IMemLoc = 0;
};

struct MODFile {
  std::string Name;
  std::array<Instrument, 32> Instr;  // 1..31 used
  uint8_t SongLen = 0;
  Script Score;
  uint8_t MChans = 0;  // tracks per row in the file: 4, 6 or 8; tracks 0-3 are kept
  bool M31Inst = false;
  std::string TagField;
  uint8_t EndJump = 0;  // restart order entry; 127 and above: the song stops at its end
};

// Reads a module from FHandle's position (FSize bytes to the end of the file): patterns onto
// the heap, samples into the card's memory. False on any failure; nothing is written.
bool LoadModFile(File& FHandle, MODFile& ModF, int32_t FSize);
// Gives back the card memory of every sample and every pattern block of the module.
void DumpMODFile(MODFile& MODf);
