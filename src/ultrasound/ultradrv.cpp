/*
 * Implements the driver calls on the one emulated card. UltraDrvInit parses the ULTRASND variable
 * into the global config, and the remaining calls forward to the card or its DRAM. The settings'
 * fail flags force open, reset or close to report failure, and voice calls on numbers outside the
 * active range do nothing.
 */
#include "ultrasound/ultradrv.h"

#include <charconv>
#include <cstdlib>
#include <span>
#include <vector>

#include "ultrasound/card.h"

using ultrasound::card;

// Set by UltraDrvInit: the parsed fields, or a value-initialised config when the variable is
// absent or malformed.
Ultra_CFG Ultra_Config{};
bool Ultra_Installed = false;

namespace {

// A whole field of 1..max_digits digits in the given base, within [low, high] (and for the
// port a multiple of step).
std::optional<uint16_t> parse_field(std::string_view field, int base, size_t max_digits,
                                    unsigned low, unsigned high, unsigned step = 1) {
  if (field.empty() || field.size() > max_digits) return std::nullopt;
  for (const char c : field) {
    const bool digit = c >= '0' && c <= '9';
    const bool hex = base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
    if (!digit && !hex) return std::nullopt;  // from_chars alone would take a sign
  }
  unsigned value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value, base);
  if (error != std::errc{} || end != field.data() + field.size()) return std::nullopt;
  // The port range steps by 0x10, so 0x240 passes ((0x240 - 0x210) % 0x10 == 0) and 0x245 is
  // refused.
  if (value < low || value > high || (value - low) % step != 0) return std::nullopt;
  return uint16_t(value);
}

}  // namespace

std::optional<Ultra_CFG> ParseUltrasnd(std::string_view text) {
  std::vector<std::string_view> fields;
  // Every comma starts a new field, so "240,1,5,11,7" gives five fields. A trailing comma adds an
  // empty sixth field, and empty text gives one empty field; both are refused.
  for (size_t from = 0;;) {
    const size_t comma = text.find(',', from);
    fields.push_back(text.substr(from, comma == std::string_view::npos ? text.npos : comma - from));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  if (fields.size() != 5) return std::nullopt;
  const auto port = parse_field(fields[0], 16, 3, 0x210, 0x260, 0x10);
  const auto dram_dma = parse_field(fields[1], 10, 2, 1, 7);
  const auto adc_dma = parse_field(fields[2], 10, 2, 1, 7);
  const auto gf1_irq = parse_field(fields[3], 10, 2, 2, 15);
  const auto midi_irq = parse_field(fields[4], 10, 2, 2, 15);
  if (!port || !dram_dma || !adc_dma || !gf1_irq || !midi_irq) return std::nullopt;
  return Ultra_CFG{*port, *dram_dma, *adc_dma, *gf1_irq, *midi_irq};
}

void UltraDrvInit() {
  const char* value = std::getenv("ULTRASND");
  const auto config = value != nullptr ? ParseUltrasnd(value) : std::nullopt;
  // Installed means only that the variable parsed; nothing is probed here.
  Ultra_Installed = config.has_value();
  Ultra_Config = config.value_or(Ultra_CFG{});
}

std::string UltraVersionStr() {
  return "2.11";
}

bool UltraProbe(uint16_t port) {
  return card().answers_at(port);
}

bool UltraOpen(Ultra_CFG& config, int voices) {
  // The port from the environment must equal the card's base_port, or open fails before any voice
  // count is checked.
  if (!card().answers_at(config.Base_Port) || card().settings().fail_open) return false;
  return card().open(voices);
}

bool UltraReset(int voices) {
  // Reset is refused on a closed card, even with a valid voice count.
  if (card().settings().fail_reset || !card().is_open()) return false;
  return card().reset_voices(voices);
}

bool UltraClose() {
  // A forced close failure still silences voices and timers, but leaves the card open and its
  // voice allocations in place.
  if (card().settings().fail_close) {
    card().silence();
    return false;
  }
  card().close();
  return true;
}

bool UltraMemAlloc(uint32_t size, int32_t& location) {
  const auto address = card().dram().allocate(size);
  if (!address) return false;
  location = int32_t(*address);
  return true;
}

bool UltraMemFree(uint32_t size, int32_t location) {
  // A negative location is refused before the cast, so it cannot wrap into a large address.
  return location >= 0 && card().dram().release(uint32_t(location), size);
}

bool UltraDownLoad(const void* data, uint8_t control, uint32_t dram_loc, uint16_t len,
                   bool /*wait: the copy is done on return either way*/) {
  // Only control 0 is accepted. Null data is allowed only with length 0, which makes an empty span
  // and writes nothing.
  if (control != 0 || (data == nullptr && len > 0)) return false;
  return card().dram().download(dram_loc, std::span(static_cast<const uint8_t*>(data), len));
}

uint8_t UltraPeekData(uint16_t port, uint32_t address) {
  return card().answers_at(port) ? card().dram().peek(address) : 0;
}

void UltraPokeData(uint16_t port, uint32_t address, uint8_t data) {
  if (card().answers_at(port)) card().dram().poke(address, data);
}

bool UltraAllocVoice(int& voice) {
  return card().allocate_voice(voice);
}

void UltraFreeVoice(int voice) {
  card().free_voice(voice);
}

namespace {

template <class Change>
void with_voice(int number, Change change) {
  // card().voice gives nullptr for inactive numbers, so every voice setter silently ignores them.
  if (ultrasound::Voice* v = card().voice(number)) change(*v);
}

}  // namespace

void UltraSetBalance(int voice, uint8_t pan) {
  with_voice(voice, [&](ultrasound::Voice& v) { v.set_pan(pan); });
}

void UltraSetFrequency(int voice, uint32_t hz) {
  with_voice(voice, [&](ultrasound::Voice& v) { v.set_frequency(hz); });
}

// The mode argument is ignored; only the target volume index and the rate reach the voice.
void UltraVectorLinearVolume(int voice, uint16_t end_idx, uint8_t rate, uint8_t /*mode*/) {
  with_voice(voice, [&](ultrasound::Voice& v) { v.ramp_to(end_idx, rate); });
}

void UltraVoiceOn(int voice, uint32_t begin, uint32_t loop_start, uint32_t end, uint8_t mode,
                  uint32_t freq_hz) {
  // The frequency is set before start, so the voice plays at it from the first frame.
  with_voice(voice, [&](ultrasound::Voice& v) {
    v.set_frequency(freq_hz);
    v.start(begin, loop_start, end, (mode & Loop_Voice) != 0);
  });
}

void UltraStopVoice(int voice) {
  with_voice(voice, [](ultrasound::Voice& v) { v.cut(); });
}

bool UltraStartTimer(int timer, uint8_t time) {
  // Starting a timer needs an open card, while stopping one does not.
  return card().is_open() && card().start_timer(timer, time);
}

bool UltraStopTimer(int timer) {
  return card().stop_timer(timer);
}

void UltraTimer1Handler(PFV& handler) {
  // The same variable carries the new handler in and the previous one out, so the caller can
  // restore or chain it.
  handler = card().exchange_timer1_handler(handler);
}
