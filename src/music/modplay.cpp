#include "music/modplay.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ultrasound/ultradrv.h"

namespace {

constexpr uint16_t MLineMask = 0x003F;  // row bits of Position
constexpr uint16_t MPattMask = 0x1FC0;  // order-index bits of Position
constexpr uint16_t MPattInc = 0x0040;   // one order step
constexpr uint16_t MPosMask = 0x1FFF;
constexpr double PALMagic = 7093789.2;
constexpr double NTSCMagic = 7159090.5;
constexpr uint8_t TimerDriver = 249;  // 249 x 80 us = 19.92 ms per tick
constexpr uint8_t PositionJump = 0x0B;
constexpr uint8_t PatternBreak = 0x0D;
constexpr uint8_t SpeedChange = 0x0F;

constexpr int16_t MinPeriod = 113;  // highest pitch a slide or vibrato reaches
constexpr int16_t MaxPeriod = 856;  // lowest

// Row 9 of TModVol: the card volume of each channel volume at master volume 9.
constexpr std::array<uint16_t, 65> B = {
    0,   3,   24,  39,  42,  45,  72,  78,  81,  84,  87,  90,  93,  96,  147, 150, 153,
    156, 159, 162, 165, 168, 171, 174, 177, 180, 183, 186, 189, 192, 291, 294, 297, 300,
    303, 306, 307, 309, 312, 315, 318, 321, 324, 327, 330, 333, 334, 336, 339, 342, 345,
    348, 351, 354, 357, 358, 360, 363, 366, 369, 372, 375, 378, 379, 381};

struct ChanData {
  int16_t Voice = -1;  // card voice; -1 while none is held
  uint8_t Instrument = 0;
  uint8_t Retrigger = 0;  // effect ticks until the note restarts, 0 = none
  uint8_t Volume = 0;     // 0..64
  uint8_t Effect = 0;     // the running effect
  uint8_t EffArg = 0;
  int16_t Period = 0;
  uint8_t DPeriod = 0;  // step of slides and portamento
  int16_t TargetP = 0;  // portamento target
  uint16_t VibPos = 0;  // 0..63
  uint8_t VibSpd = 0;
  uint8_t VibDep = 0;
};
using ChanSet = std::array<ChanData, 4>;

MODFile TMod;
ChanSet ChanInfo;
uint16_t Position = 0;
uint8_t Speed = 6;
uint8_t Trig = 6;
bool NotFirst = false;
// The one byte the foreground and the tick share.
uint8_t MainVol = 3;
int32_t TriggerOffset = 0;
PFV OldTimer = nullptr;
bool HandlerInstalled = false;  // InitMODPlay got as far as installing MODHandler

// Working values of a row tick.
uint8_t CurPatt = 0;
uint8_t CurLine = 0;
Track PatLine;
bool Trigger = false;

// The rate of a period; periods outside the table take its nearest end.
uint16_t Rate(int16_t p) {
  return FreqTable[std::clamp<int16_t>(p, 57, 908)];
}

// The row at a position; an order entry without a pattern plays empty rows.
Track RowAt(uint16_t Pos) {
  const PPattern& patt = TMod.Score[(Pos & MPattMask) >> 6].Patt;
  return patt ? (*patt)[Pos & MLineMask] : Track{};
}

void SetFrequency(const ChanData& ch) {
  UltraSetFrequency(ch.Voice, Rate(ch.Period));
}

void VolumeSend(const ChanData& ch) {
  const uint8_t master = std::min<uint8_t>(MainVol, 10);
  UltraVectorLinearVolume(ch.Voice, TModVol[master][std::min<uint8_t>(ch.Volume, 64)], 63, 0);
}

// Only the upper nibble counts when it is not 0.
void VolumeSlide(ChanData& ch, uint8_t a) {
  if (a > 15) {
    ch.Volume = uint8_t(std::min(ch.Volume + (a >> 4), 64));
  } else {
    ch.Volume = ch.Volume < (a & 15) ? 0 : uint8_t(ch.Volume - (a & 15));
  }
}

// One portamento step towards the target; false, with nothing sent, once it is there.
bool PortamentoStep(ChanData& ch) {
  if (ch.Period == ch.TargetP) return false;
  if (ch.Period > ch.TargetP) {
    ch.Period = int16_t(std::max(ch.Period - ch.DPeriod, int(ch.TargetP)));
  } else {
    ch.Period = int16_t(std::min(ch.Period + ch.DPeriod, int(ch.TargetP)));
  }
  SetFrequency(ch);
  return true;
}

// Effects 3 and 5 on a row tick: the row's note becomes the target instead of sounding.
void TargetUpdate(ChanData& ch, const Note& n) {
  if (n.Period != 0) {
    ch.TargetP = std::clamp(n.Period, MinPeriod, MaxPeriod);
  } else if (ch.TargetP == 0) {
    ch.TargetP = ch.Period;
  }
}

void VibratoStep(ChanData& ch) {
  const int16_t t = std::clamp<int16_t>(int16_t(ch.Period + VibTable[ch.VibDep][ch.VibPos]),
                                        MinPeriod, MaxPeriod);
  ch.VibPos = (ch.VibPos + ch.VibSpd) & 63;
  UltraSetFrequency(ch.Voice, FreqTable[t]);
}

// A slide stops at MinPeriod and MaxPeriod; false, with nothing sent, at or past the bound.
bool SlideUp(ChanData& ch, uint8_t by) {
  if (ch.Period <= MinPeriod) return false;
  ch.Period = int16_t(std::max(ch.Period - by, int(MinPeriod)));
  SetFrequency(ch);
  return true;
}

bool SlideDown(ChanData& ch, uint8_t by) {
  if (ch.Period >= MaxPeriod) return false;
  ch.Period = int16_t(std::min(ch.Period + by, int(MaxPeriod)));
  SetFrequency(ch);
  return true;
}

// Starts the channel's instrument at its period, Offset bytes into the sample. A channel
// with no instrument, no period yet, or an instrument without sample data falls silent.
void StartNote(const ChanData& ch, int32_t Offset) {
  const Instrument& I = TMod.Instr[ch.Instrument];
  UltraStopVoice(ch.Voice);
  if (ch.Instrument == 0 || ch.Period == 0 || I.IMemLoc <= 0 || I.ILen <= 0) return;
  // A looped sample runs between its loop bounds, any other from its start to its end.
  const bool looped = I.IMode != 0;
  const int32_t from = looped ? I.IRepSt : I.IMemLoc;
  const int32_t to = looped ? I.IRepNd : I.IMemLoc + I.ILen;
  UltraVoiceOn(ch.Voice, uint32_t(I.IMemLoc + Offset), uint32_t(from), uint32_t(to), I.IMode,
               Rate(ch.Period));
}

void Clear(ChanData& ch) {
  ch.Effect = 0;
  ch.EffArg = 0;
}

void Store(ChanData& ch, const Note& n) {
  ch.Effect = n.Effect;
  ch.EffArg = n.EffArg;
}

// The row's effect on a row tick; clears Trigger where the row's note must not start.
void RowEffect(ChanData& ch, const Note& n) {
  const uint8_t a = n.EffArg;
  switch (n.Effect) {
    case 0x0:  // arpeggio is not played
      Clear(ch);
      break;
    case 0x1:  // slide up
      if (a == 0) break;
      Trigger = false;
      Store(ch, n);
      ch.DPeriod = a;
      if (!SlideUp(ch, ch.DPeriod)) Clear(ch);
      break;
    case 0x2:  // slide down
      if (a == 0) break;
      Trigger = false;
      Store(ch, n);
      ch.DPeriod = a;
      if (!SlideDown(ch, ch.DPeriod)) Clear(ch);
      break;
    case 0x3:  // tone portamento
      Trigger = false;
      Store(ch, n);
      if (a != 0) ch.DPeriod = a;
      TargetUpdate(ch, n);
      if (!PortamentoStep(ch)) Clear(ch);
      break;
    case 0x4:  // vibrato
      ch.VibDep = a & 15;
      ch.VibSpd = a >> 4;
      VibratoStep(ch);
      Store(ch, n);
      break;
    case 0x5:  // portamento and volume slide
      Trigger = false;
      TargetUpdate(ch, n);
      PortamentoStep(ch);
      VolumeSlide(ch, a);
      Store(ch, n);
      break;
    case 0x6:  // vibrato and volume slide
      VibratoStep(ch);
      VolumeSlide(ch, a);
      Store(ch, n);
      break;
    case 0x9:  // sample offset
      TriggerOffset = TMod.Instr[ch.Instrument].ILen < a * 256 ? 0 : a * 256;
      Clear(ch);
      break;
    case 0xA:  // volume slide
      VolumeSlide(ch, a);
      Store(ch, n);
      break;
    case 0xC:  // set volume
      ch.Volume = std::min<uint8_t>(a, 64);
      Store(ch, n);
      break;
    case 0xE: {  // extended
      const uint8_t x = a >> 4;
      const uint8_t y = a & 15;
      if (x == 0x1) {
        Trigger = false;
        SlideUp(ch, y);
      } else if (x == 0x2) {
        Trigger = false;
        SlideDown(ch, y);
      } else if (x == 0x9) {
        ch.Retrigger = y;
      } else if (x == 0xA) {
        ch.Volume = uint8_t(std::min(ch.Volume + y, 64));
      } else if (x == 0xB) {
        ch.Volume = ch.Volume < y ? 0 : uint8_t(ch.Volume - y);
      }
      Clear(ch);
      break;
    }
    case SpeedChange:
      if (a < 127) {
        Speed = a;
        Clear(ch);
      }
      break;
    default:  // 7 and 8 are not played; 0x0B and 0x0D act at the next row tick
      Clear(ch);
      break;
  }
}

// The running effect on an effect tick.
void TickEffect(ChanData& ch) {
  switch (ch.Effect) {
    case 0x1:
      if (ch.EffArg != 0) SlideUp(ch, ch.DPeriod);
      break;
    case 0x2:
      if (ch.EffArg != 0) SlideDown(ch, ch.DPeriod);
      break;
    case 0x3:
      if (!PortamentoStep(ch)) Clear(ch);
      break;
    case 0x4:
      VibratoStep(ch);
      break;
    case 0x5:
      PortamentoStep(ch);
      VolumeSlide(ch, ch.EffArg);
      VolumeSend(ch);
      break;
    case 0x6:
      VibratoStep(ch);
      VolumeSlide(ch, ch.EffArg);
      VolumeSend(ch);
      break;
    case 0xA:
      VolumeSlide(ch, ch.EffArg);
      VolumeSend(ch);
      break;
    default:
      break;
  }
}

void RowTick() {
  // Advance from the row played last, unless this is the first row of the song.
  if (!NotFirst) {
    NotFirst = true;
  } else {
    const Track last = RowAt(Position);
    bool jumped = false;
    for (const Note& n : last) {
      if (n.Effect == PatternBreak) {
        Position = (Position + MPattInc) & MPattMask;
      } else if (n.Effect == PositionJump) {
        Position = uint16_t(n.EffArg << 6) & MPattMask;
      } else {
        continue;
      }
      jumped = true;
      break;
    }
    if (!jumped) Position = (Position + 1) & MPosMask;
  }

  // Song end: restart at EndJump, or stop the ticks and silence the voices.
  if (Position == MPattMask || Position == uint16_t(TMod.SongLen << 6)) {
    if (TMod.EndJump < 127) {
      Position = uint16_t(TMod.EndJump << 6);
    } else {
      Position = (Position - 1) & MPosMask;
      UltraStopTimer(1);
      for (const ChanData& ch : ChanInfo) {
        UltraVectorLinearVolume(ch.Voice, 0, 63, 0);
        UltraStopVoice(ch.Voice);
      }
      return;
    }
  }

  CurPatt = uint8_t((Position & MPattMask) >> 6);
  CurLine = uint8_t(Position & MLineMask);
  PatLine = RowAt(Position);
  Trig = 1;

  for (int c = 0; c < 4; ++c) {
    ChanData& ch = ChanInfo[c];
    const Note& n = PatLine[c];
    Trigger = true;
    ch.Retrigger = 0;
    if (n.InstNum >= 1 && n.InstNum <= 31) {  // other numbers name no instrument
      ch.Instrument = n.InstNum;
      ch.Volume = uint8_t(std::min(TMod.Instr[n.InstNum].IAmpl & 0xFF, 64));
    }
    TriggerOffset = 0;
    RowEffect(ch, n);
    if (Trigger && n.Period != 0) {
      ch.Period = n.Period;
      StartNote(ch, TriggerOffset);
    }
    VolumeSend(ch);
  }
}

void EffectTick() {
  ++Trig;  // 255 wraps to 0: speed 0 makes a row of 256 ticks
  for (ChanData& ch : ChanInfo) {
    if (ch.Retrigger > 0 && --ch.Retrigger == 0) StartNote(ch, 0);
    TickEffect(ch);
  }
}

// The tick, run by the card's timer 1 inside its mixer.
void MODHandler() {
  if (Trig == Speed) {
    RowTick();
  } else {
    EffectTick();
  }
}

}  // namespace

std::array<uint16_t, 909> FreqTable{};

const std::array<std::array<uint16_t, 65>, 11> TModVol = [] {
  std::array<std::array<uint16_t, 65>, 11> t{};
  for (int m = 0; m <= 10; ++m) {
    for (int v = 0; v <= 64; ++v) t[m][v] = uint16_t(m * B[v] / 9);
  }
  return t;
}();

const std::array<std::array<int8_t, 64>, 16> VibTable = [] {
  std::array<std::array<int8_t, 64>, 16> t{};
  for (int d = 0; d < 16; ++d) {
    for (int i = 0; i < 64; ++i) t[d][i] = int8_t(std::lround(d * std::sin((i - 32) / 32.0)));
  }
  return t;
}();

std::array<uint8_t, 5> UltVoice{};

bool InitMODPlay(bool EmNTSC, const MODFile& GMod) {
  TMod = GMod;
  MainVol = 3;
  const double Magic = EmNTSC ? NTSCMagic : PALMagic;
  for (int p = 57; p <= 908; ++p) FreqTable[p] = uint16_t(std::lround(Magic / (2.0 * p)));

  for (int c = 0; c < 4; ++c) {
    ChanData& ch = ChanInfo[c];
    ch = ChanData{};
    int voice = -1;  // -1: the driver picks a free voice
    if (!UltraAllocVoice(voice)) return false;
    ch.Voice = int16_t(voice);
    UltVoice[c + 1] = uint8_t(voice);
    ch.Volume = 64;
    UltraVectorLinearVolume(ch.Voice, TModVol[MainVol][64], 63, 0);
    UltraSetBalance(ch.Voice, c == 0 || c == 3 ? 1 : 14);
  }

  UltraStopTimer(1);
  OldTimer = MODHandler;
  UltraTimer1Handler(OldTimer);  // installs MODHandler, hands back the handler it replaces
  HandlerInstalled = true;
  return true;
}

void StartMod() {
  Position = 0;
  Speed = 6;
  Trig = Speed;
  NotFirst = false;
  UltraStartTimer(1, TimerDriver);
}

void StopMod() {
  UltraStopTimer(1);
}

void SetMODVolume(uint8_t Vol) {
  MainVol = Vol;
}

// Gives back only what InitMODPlay acquired, so it is safe after a failed or missing one.
void ShutMODPlay() {
  StopMod();
  if (HandlerInstalled) {
    UltraTimer1Handler(OldTimer);
    HandlerInstalled = false;
  }
  for (ChanData& ch : ChanInfo) {
    if (ch.Voice == -1) continue;
    UltraStopVoice(ch.Voice);
    UltraSetBalance(ch.Voice, 7);
    UltraVectorLinearVolume(ch.Voice, 0, 63, 0);
    UltraFreeVoice(ch.Voice);
    ch.Voice = -1;
  }
  TMod = MODFile{};  // lets go of the pattern blocks, so DumpMODFile frees them
}

namespace {

constexpr int RowsAround = 4;              // rows shown before and after the row playing
constexpr double TickMicroseconds = 80.0;  // of the card's timer 1

// The periods of the notes C-1 to B-3 (finetune 0), as trackers name them.
constexpr std::array<int16_t, 36> NotePeriods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
    302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
constexpr std::array<const char*, 12> NoteNames = {"C-", "C#", "D-", "D#", "E-", "F-",
                                                   "F#", "G-", "G#", "A-", "A#", "B-"};

// The name of the note nearest to a period; "---" for none.
std::string NoteName(int16_t p) {
  if (p == 0) return "---";
  int best = 0;
  for (int i = 1; i < int(NotePeriods.size()); ++i)
    if (std::abs(NotePeriods[i] - p) < std::abs(NotePeriods[best] - p)) best = i;
  return NoteNames[best % 12] + std::to_string(1 + best / 12);
}

}  // namespace

inspect::MusicView MODPlayerView() {
  inspect::MusicView v;
  v.started = NotFirst;
  v.order = uint8_t((Position & MPattMask) >> 6);
  v.row = uint8_t(Position & MLineMask);
  v.song_length = TMod.SongLen;
  v.pattern = TMod.Score[v.order].Num;
  v.speed = Speed;
  // Trackers count 125 BPM at 50 ticks a second.
  v.tempo_bpm = 2.5 * 1e6 / (TimerDriver * TickMicroseconds);
  v.master_volume = MainVol;
  for (int r = std::max(0, v.row - RowsAround); r <= std::min(63, v.row + RowsAround); ++r) {
    inspect::RowView row;
    row.row = uint8_t(r);
    const Track t = RowAt(uint16_t((Position & MPattMask) | r));
    for (int c = 0; c < 4; ++c)
      row.notes[c] = {NoteName(t[c].Period), t[c].Period, t[c].InstNum, t[c].Effect, t[c].EffArg};
    v.rows.push_back(row);
  }
  for (int c = 0; c < 4; ++c) {
    const ChanData& ch = ChanInfo[c];
    v.channels[c] = {ch.Voice, ch.Volume, ch.Instrument, ch.Period, ch.Effect, ch.EffArg};
  }
  return v;
}
