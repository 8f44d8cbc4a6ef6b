/*
 * Implements the recording driver from the header. Each Ultra... call formats its arguments into
 * one trace line through record(), and voice calls put v(voice) in front of that line. All state
 * lives in file-local globals, and reset() must set them before a test runs: the trace, the
 * ordered pool of free voice numbers, the installed timer-1 handler and its running flag, the byte
 * vector for sample memory with its bump pointer, and a map of live blocks. Allocation only moves
 * next_free forward. MemFree drops a map entry but never gives space back, so addresses keep
 * growing until the next reset.
 */
#include "fake_ultradrv.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

// ParseUltrasnd returns this config for any string it is given.
Ultra_CFG Ultra_Config{0x240, 1, 1, 11, 5};
bool Ultra_Installed = true;

namespace fake_driver {
namespace {

std::vector<std::string> lines;
// A std::set keeps the numbers ordered, so AllocVoice always hands out the lowest free voice, and
// freeing the same voice twice still leaves one entry.
std::set<int> free_pool;
PFV installed = nullptr;
bool running = false;
std::vector<uint8_t> memory;
uint32_t next_free = 0;
// Keyed by the location MemAlloc returned; MemFree must pass both the same address and the same
// size to erase an entry.
std::map<int32_t, uint32_t> in_use;  // address -> size

void record(std::string line) {
  lines.push_back(std::move(line));
}

std::string v(int voice) {
  return "v" + std::to_string(voice) + " ";
}

}  // namespace

void reset(int free_voices, PFV handler, uint32_t dram_bytes) {
  lines.clear();
  free_pool.clear();
  // Voices 0..free_voices-1; a zero or negative count leaves the pool empty, so every AllocVoice
  // fails.
  for (int i = 0; i < free_voices; ++i) free_pool.insert(i);
  installed = handler;
  running = false;
  memory.assign(dram_bytes, 0);
  next_free = 0;
  in_use.clear();
}

std::vector<std::string> take() {
  // exchange moves the trace out and leaves an empty vector behind, so each line is returned by
  // exactly one take.
  return std::exchange(lines, {});
}

PFV handler() {
  return installed;
}

void run_timer1() {
  // Does nothing when no handler is installed, as after reset with nullptr.
  if (installed != nullptr) installed();
}

bool timer1_running() {
  return running;
}

int blocks_in_use() {
  return int(in_use.size());
}

}  // namespace fake_driver

using namespace fake_driver;

std::optional<Ultra_CFG> ParseUltrasnd(std::string_view) {
  return Ultra_Config;
}
void UltraDrvInit() {}
std::string UltraVersionStr() {
  return "fake";
}
bool UltraProbe(uint16_t port) {
  record("Probe " + std::to_string(port));
  return true;
}
bool UltraOpen(Ultra_CFG&, int voices) {
  record("Open " + std::to_string(voices));
  return true;
}
bool UltraReset(int voices) {
  record("Reset " + std::to_string(voices));
  return true;
}
bool UltraClose() {
  record("Close");
  return true;
}

bool UltraMemAlloc(uint32_t size, int32_t& location) {
  // next_free only grows by sizes that fit, so the subtraction stays in range: with 65536 bytes
  // and next_free at 65530, a request of 7 fails and a request of 6 succeeds.
  if (size == 0 || size > memory.size() - next_free) {
    record("MemAlloc " + std::to_string(size) + " none");
    return false;
  }
  location = int32_t(next_free);
  next_free += size;
  in_use[location] = size;
  record("MemAlloc " + std::to_string(size) + " at " + std::to_string(location));
  return true;
}

bool UltraMemFree(uint32_t size, int32_t location) {
  // The line is recorded before the check, so refused frees also show in the trace.
  record("MemFree " + std::to_string(size) + " at " + std::to_string(location));
  const auto block = in_use.find(location);
  if (block == in_use.end() || block->second != size) return false;
  in_use.erase(block);
  return true;
}

bool UltraDownLoad(const void* data, uint8_t control, uint32_t dram_loc, uint16_t len, bool wait) {
  record("DownLoad " + std::to_string(dram_loc) + " " + std::to_string(len) + " " +
         std::to_string(control) + " " + (wait ? "wait" : "nowait"));
  // The copy happens only with control 0 and when the whole span fits: with 131072 bytes, 65537
  // plus 14462 ends at 79999 and passes.
  if (control != 0 || dram_loc + len > memory.size()) return false;
  std::copy_n(static_cast<const uint8_t*>(data), len, memory.begin() + dram_loc);
  return true;
}

uint8_t UltraPeekData(uint16_t, uint32_t address) {
  record("Peek " + std::to_string(address));
  // An out-of-range read gives 0, and an out-of-range poke below is dropped, while both are still
  // recorded.
  return address < memory.size() ? memory[address] : 0;
}

void UltraPokeData(uint16_t, uint32_t address, uint8_t data) {
  record("Poke " + std::to_string(address) + " " + std::to_string(data));
  if (address < memory.size()) memory[address] = data;
}

bool UltraAllocVoice(int& voice) {
  if (free_pool.empty()) {
    record("AllocVoice none");
    return false;
  }
  voice = *free_pool.begin();
  free_pool.erase(free_pool.begin());
  record("AllocVoice " + std::to_string(voice));
  return true;
}

void UltraFreeVoice(int voice) {
  record(v(voice) + "FreeVoice");
  // The voice is put back in the pool whether or not it was handed out.
  free_pool.insert(voice);
}

void UltraSetBalance(int voice, uint8_t pan) {
  record(v(voice) + "Balance " + std::to_string(pan));
}

void UltraSetFrequency(int voice, uint32_t hz) {
  record(v(voice) + "SetFrequency " + std::to_string(hz));
}

void UltraVectorLinearVolume(int voice, uint16_t end_idx, uint8_t rate, uint8_t mode) {
  record(v(voice) + "Volume " + std::to_string(end_idx) + " " + std::to_string(rate) + " " +
         std::to_string(mode));
}

void UltraVoiceOn(int voice, uint32_t begin, uint32_t loop_start, uint32_t end, uint8_t mode,
                  uint32_t freq_hz) {
  record(v(voice) + "VoiceOn " + std::to_string(begin) + " " + std::to_string(loop_start) + " " +
         std::to_string(end) + " " + std::to_string(mode) + " " + std::to_string(freq_hz));
}

void UltraStopVoice(int voice) {
  record(v(voice) + "StopVoice");
}

bool UltraStartTimer(int timer, uint8_t time) {
  record("StartTimer " + std::to_string(timer) + " " + std::to_string(time));
  // Only timer 1 has a running flag; other timer numbers are recorded and accepted.
  if (timer == 1) running = true;
  return true;
}

bool UltraStopTimer(int timer) {
  record("StopTimer " + std::to_string(timer));
  if (timer == 1) running = false;
  return true;
}

void UltraTimer1Handler(PFV& handler) {
  record("Timer1Handler");
  // The swap hands the previous handler back to the caller through the argument, so a later call
  // with that value reinstalls it.
  std::swap(installed, handler);
}
