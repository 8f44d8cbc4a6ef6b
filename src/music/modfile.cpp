#include "music/modfile.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "ultrasound/ultradrv.h"

namespace {

constexpr int NumTags = 8;
constexpr std::array<std::string_view, NumTags> TagStrs = {"M.K.", "FLT4", "4CHN", "M!K!",
                                                           "FLT8", "8CHN", "OCTA", "6CHN"};
constexpr std::array<uint8_t, NumTags> TagChans = {4, 4, 4, 4, 8, 8, 8, 6};

constexpr int32_t TagOffset = 1080;
constexpr int32_t HeaderSize = 1084;  // name, instrument records, song length, orders, tag
constexpr uint32_t SizeLBlock = 32768;
constexpr uint32_t TransferSize = 32770;

// Sum of the stored sample lengths of the module being loaded.
int32_t SampSizes = 0;

// Reads exactly Count bytes; a failed or short read is false.
bool ReadBlock(File& FHandle, void* Buffer, uint32_t Count) {
  uint32_t got = 0;
  BlockRead(FHandle, Buffer, Count, got);
  return IOResult() == 0 && got == Count;
}

uint16_t WFlip(uint16_t W) {
  return uint16_t((W & 0xFF) * 256 + (W >> 8));
}

// A file word in the host's order (the file stores it big-endian).
bool ReadWord(File& FHandle, uint16_t& W) {
  uint8_t b[2];
  if (!ReadBlock(FHandle, b, 2)) return false;
  W = WFlip(uint16_t(b[0] | b[1] << 8));  // the word as DOS reads it, then flipped
  return true;
}

// Count bytes (at most 22) as text, cut before the first byte 0.
bool ReadText(File& FHandle, std::string& Text, uint32_t Count) {
  char buffer[22];
  if (!ReadBlock(FHandle, buffer, Count)) return false;
  Text.assign(buffer, Count);
  Text.resize(std::min(Text.find('\0'), Text.size()));
  return true;
}

bool DetermineMODType(File& FHandle, MODFile& ModF, int32_t FSize) {
  if (FSize < HeaderSize) return false;
  const int32_t P = FilePos(FHandle);
  if (IOResult() != 0) return false;
  Seek(FHandle, P + TagOffset);
  if (IOResult() != 0) return false;
  char tag[4];
  const bool read = ReadBlock(FHandle, tag, 4);
  Seek(FHandle, P);
  if (IOResult() != 0 || !read) return false;
  ModF.TagField.assign(tag, 4);
  for (int t = 0; t < NumTags; ++t) {
    if (ModF.TagField == TagStrs[t]) {
      ModF.MChans = TagChans[t];
      ModF.M31Inst = true;
      return true;
    }
  }
  return false;
}

bool LoadSampleInfo(File& FHandle, MODFile& ModF) {
  for (int i = 1; i <= 31; ++i) {
    Instrument& I = ModF.Instr[i];
    I = Instrument{};
    if (!ReadText(FHandle, I.IName, 22)) return false;
    uint16_t w = 0;
    if (!ReadWord(FHandle, w)) return false;
    I.ILen = 2 * int32_t(w);
    SampSizes += I.ILen;
    uint8_t volume = 0;
    if (!ReadBlock(FHandle, &I.ITune, 1) || !ReadBlock(FHandle, &volume, 1)) return false;
    I.IAmpl = volume;
    if (!ReadWord(FHandle, w)) return false;
    I.IRepSt = 2 * int32_t(w);
    if (!ReadWord(FHandle, w)) return false;
    I.IRepNd = 2 * int32_t(w);
    if (I.IRepNd < 3) {  // a loop of 0 or 1 word: played once
      I.IRepSt = 0;
      I.IRepNd = 0;
      I.IMode = 0;
    } else {
      if (I.IRepSt > 1) I.IRepSt -= 2;  // the sample's first two bytes are dropped
      I.IMode = Loop_Voice;
    }
    I.IMemLoc = -1;
  }
  return true;
}

// Unpacks one row: MChans notes of 4 bytes, of which tracks 0 to 3 are kept.
void UnpackRow(const uint8_t* TrackLoad, Track& Row) {
  for (int t = 0; t < MaxTracks; ++t) {
    const uint8_t* b = TrackLoad + 4 * t;
    Row[t].InstNum = uint8_t((b[0] & 0xF0) | (b[2] >> 4));
    Row[t].Period = int16_t((b[0] & 0x0F) << 8 | b[1]);
    Row[t].Effect = b[2] & 0x0F;
    Row[t].EffArg = b[3];
  }
}

// The guard bytes around a placed sample, so the card's interpolation never reads a byte of
// another block. The end guard is written first: a loop that starts at the sample's first
// byte and runs to its end takes the front guard from it.
void WriteGuards(const Instrument& I) {
  const uint16_t port = Ultra_Config.Base_Port;
  if (I.ILen == 0) {  // a one-word sample: nothing placed, both guards silent
    UltraPokeData(port, uint32_t(I.IMemLoc - 1), 0);
    UltraPokeData(port, uint32_t(I.IMemLoc), 0);
    return;
  }
  UltraPokeData(port, uint32_t(I.IMemLoc + I.ILen),
                UltraPeekData(port, uint32_t(I.IMemLoc + I.ILen - 1)));
  const int32_t from = I.IMode != 0 && I.IRepSt == I.IMemLoc ? I.IRepNd : I.IMemLoc;
  UltraPokeData(port, uint32_t(I.IMemLoc - 1), UltraPeekData(port, uint32_t(from)));
}

bool LoadSampleData(File& FHandle, MODFile& ModF) {
  std::vector<uint8_t> buffer(TransferSize);
  for (int i = 1; i <= 31; ++i) {
    Instrument& I = ModF.Instr[i];
    if (I.ILen <= 0) continue;
    if (!UltraMemAlloc(uint32_t(I.ILen), I.IMemLoc)) {
      I.IMemLoc = -1;
      return false;
    }
    // The block holds a guard byte, the sample without its first two bytes, a guard byte:
    // ILen + 2 bytes at IMemLoc - 1 from here on. A one-word sample keeps its 2-byte block
    // as two guards around nothing.
    I.IMemLoc += 1;
    I.ILen -= 2;
    if (!ReadBlock(FHandle, buffer.data(), 2)) return false;  // the first two bytes are dropped
    for (int32_t d = 0; d < I.ILen;) {
      const uint32_t len = std::min<uint32_t>(SizeLBlock, uint32_t(I.ILen - d));
      if (!ReadBlock(FHandle, buffer.data(), len)) return false;
      if (!UltraDownLoad(buffer.data(), 0, uint32_t(I.IMemLoc + d), uint16_t(len), true))
        return false;
      d += int32_t(len);
    }
    if (I.IMode != 0) {
      I.IRepSt += I.IMemLoc;
      I.IRepNd = I.IRepSt + I.IRepNd;
      // A loop never runs past the end guard (a loop start word of 0 with a loop to the
      // sample's end would by 2 bytes); one that then holds nothing is played once.
      I.IRepNd = std::min(I.IRepNd, I.IMemLoc + I.ILen);
      if (I.IRepSt >= I.IRepNd) {
        I.IRepSt = 0;
        I.IRepNd = 0;
        I.IMode = 0;
      }
    }
    WriteGuards(I);
  }
  return true;
}

// Order entries share their pattern blocks; a block is freed when its last entry lets go.
void FreePatterns(MODFile& MODf) {
  for (Sheet& entry : MODf.Score) entry.Patt.reset();
}

}  // namespace

bool LoadModFile(File& FHandle, MODFile& ModF, int32_t FSize) {
  ModF = MODFile{};
  if (!Ultra_Installed) return false;
  if (!DetermineMODType(FHandle, ModF, FSize)) return false;

  const int32_t S = FilePos(FHandle);
  if (IOResult() != 0) return false;
  if (!ReadText(FHandle, ModF.Name, 20)) return false;

  SampSizes = 0;
  if (!LoadSampleInfo(FHandle, ModF)) return false;
  uint8_t orders[128];
  if (!ReadBlock(FHandle, &ModF.SongLen, 1) || !ReadBlock(FHandle, &ModF.EndJump, 1) ||
      !ReadBlock(FHandle, orders, 128))
    return false;
  for (int i = 0; i < 128; ++i) ModF.Score[i].Num = orders[i];
  char tag[4];  // already in TagField: DetermineMODType read these very bytes
  if (!ReadBlock(FHandle, tag, 4)) return false;

  // The pattern count comes from the file's size, not from the order table.
  const int32_t here = FilePos(FHandle);
  if (IOResult() != 0) return false;
  const int32_t N = (FSize - (here - S) - SampSizes) / (int32_t(ModF.MChans) * 256);
  if (N < 1) return false;
  // Only patterns 0 to 255 can be named by an order entry. The others are passed over in
  // one seek: a file of a valid header and a gigabyte of zeros counts millions of patterns.
  std::array<bool, 256> Named{};
  for (const Sheet& entry : ModF.Score) Named[entry.Num] = true;
  const int64_t PatternBytes = int64_t(ModF.MChans) * 256;
  uint8_t TrackLoad[8 * 4];
  for (int32_t p = 0; p < N; ++p) {
    if (p >= int32_t(Named.size()) || !Named[size_t(p)]) {
      int32_t next = p + 1;
      while (next < N && next < int32_t(Named.size()) && !Named[size_t(next)]) ++next;
      if (next >= int32_t(Named.size())) next = N;
      Seek(FHandle, int32_t(here + next * PatternBytes));
      if (IOResult() != 0) return false;
      p = next - 1;
      continue;
    }
    PPattern block = std::make_shared<Pattern>();
    for (Track& row : *block) {
      if (!ReadBlock(FHandle, TrackLoad, uint32_t(ModF.MChans) * 4)) return false;
      UnpackRow(TrackLoad, row);
    }
    for (Sheet& entry : ModF.Score) {
      if (entry.Num == p) entry.Patt = block;
    }
  }  // a block no order entry plays is freed here

  if (LoadSampleData(FHandle, ModF)) return true;

  // Release and fail: every card block taken so far, then the patterns.
  for (int i = 1; i <= 31; ++i) {
    Instrument& I = ModF.Instr[i];
    if (I.IMemLoc == -1) continue;
    UltraMemFree(uint32_t(I.ILen + 2), I.IMemLoc - 1);
    I.IMemLoc = -1;  // so a later DumpMODFile gives nothing back twice
  }
  FreePatterns(ModF);
  return false;
}

void DumpMODFile(MODFile& MODf) {
  const int count = MODf.M31Inst ? 31 : 15;
  for (int i = 1; i <= count; ++i) {
    Instrument& I = MODf.Instr[i];
    if (I.IMemLoc == -1 || I.IMemLoc == 0) continue;  // no card memory, or never read
    UltraMemFree(uint32_t(I.ILen + 2), I.IMemLoc - 1);
    I.IMemLoc = -1;
  }
  FreePatterns(MODf);
}
