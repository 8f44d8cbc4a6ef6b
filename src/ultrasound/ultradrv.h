// The UltraSound driver as the program calls it: the card's settings from the ULTRASND
// environment variable and the operations on the one card of this machine. Every operation
// is harmless with any argument (unknown voices are ignored,
// addresses outside DRAM read 0 and are not written).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct Ultra_CFG {
  uint16_t Base_Port;
  uint16_t Dram_DMA_Chan;
  uint16_t ADC_DMA_Chan;
  uint16_t GF1_IRQ_Num;
  uint16_t MIDI_IRQ_Num;
};

extern Ultra_CFG Ultra_Config;
extern bool Ultra_Installed;

constexpr uint8_t Loop_Voice = 8;

using PFV = void (*)();

// "PPP,D,A,I,M": base port in hex (0x210..0x260 in steps of 0x10, 1 to 3 digits), DRAM and
// ADC DMA channels (1..7) and GF1 and MIDI IRQs (2..15) in decimal (1 or 2 digits). Nothing
// else: no spaces, no empty or extra fields.
std::optional<Ultra_CFG> ParseUltrasnd(std::string_view text);

// Reads ULTRASND: Ultra_Installed and Ultra_Config from it, or false and all zero.
void UltraDrvInit();
std::string UltraVersionStr();

bool UltraProbe(uint16_t port);
// voices: 1..32 active (14 gives 44100 Hz). Fails for another port, a host without sound or
// a voice count out of range.
bool UltraOpen(Ultra_CFG& config, int voices);
bool UltraReset(int voices);
// Silences the card even when it then fails.
bool UltraClose();

bool UltraMemAlloc(uint32_t size, int32_t& location);
bool UltraMemFree(uint32_t size, int32_t location);
// control 0: 8-bit bytes copied unchanged (the only form supported; others return false).
bool UltraDownLoad(const void* data, uint8_t control, uint32_t dram_loc, uint16_t len, bool wait);
uint8_t UltraPeekData(uint16_t port, uint32_t address);
void UltraPokeData(uint16_t port, uint32_t address, uint8_t data);

bool UltraAllocVoice(int& voice);
void UltraFreeVoice(int voice);
void UltraSetBalance(int voice, uint8_t pan);
void UltraSetFrequency(int voice, uint32_t hz);
// Ramps from the current volume to end_idx (0..511); rate 63 takes 1 ms for the whole range,
// lower rates proportionally longer. mode is accepted and ignored.
void UltraVectorLinearVolume(int voice, uint16_t end_idx, uint8_t rate, uint8_t mode);
// Plays [begin, end) at freq_hz bytes per second; with Loop_Voice in mode it goes on from
// loop_start at end, else stops there. Reads the byte at `end` for the last interpolation.
void UltraVoiceOn(int voice, uint32_t begin, uint32_t loop_start, uint32_t end, uint8_t mode,
                  uint32_t freq_hz);
void UltraStopVoice(int voice);

// Timer 1 ticks every 80 us and runs the timer-1 handler every `time` ticks (0 means 256);
// timer 2 is accepted and does nothing. False on a card that is not open. The handler runs
// inside the mixer, between two output frames, as an interrupt would.
bool UltraStartTimer(int timer, uint8_t time);
bool UltraStopTimer(int timer);
// Installs handler and hands back the previous one in the same variable.
void UltraTimer1Handler(PFV& handler);
