#include "host/common/settings.h"

#include <cstdlib>
#include <string>

#include "host/common/numbers.h"

namespace host {

namespace {

// Stores the number written in text into out; false when it is not one.
template <typename T>
bool read_number(const std::string& text, T& out, int base = 10) {
  const auto value = parse_number<T>(text, base);
  if (value) out = *value;
  return value.has_value();
}

bool parse_flag(const std::string& text, bool& out) {
  if (text == "1" || text == "yes" || text == "true") return out = true, true;
  if (text == "0" || text == "no" || text == "false" || text.empty()) return out = false, true;
  return false;
}

constexpr const char* kNames[] = {
    "SEED",        "SCALE",         "FULLSCREEN",     "NO_FPU",         "GUS_PORT",
    "GUS_DRAM_KB", "GUS_FAIL_OPEN", "GUS_FAIL_RESET", "GUS_FAIL_CLOSE", "NO_AUDIO",
    "VOLUME",      "GPU",           "SPEED"};

}  // namespace

std::optional<int64_t> parse_seed(const std::string& text) {
  const auto value = parse_number<int64_t>(text);
  if (!value || *value < kMinSeedMs || *value > kMaxSeedMs) return std::nullopt;
  return value;
}

std::string seed_range_text() {
  return "a time of day in ms, " + std::to_string(kMinSeedMs) + " to " + std::to_string(kMaxSeedMs);
}

bool apply_setting(Settings& s, const std::string& name, const std::string& value,
                   std::string& error) {
  bool ok = false;
  if (name == "SEED") {
    const auto seed = parse_seed(value);
    if (!seed) {
      error = "bad value for KORB_SEED: '" + value + "' (" + seed_range_text() + ")";
      return false;
    }
    s.seed = seed;
    return true;
  } else if (name == "SCALE") {
    int scale = 0;
    ok = read_number(value, scale) && scale >= 1 && scale <= 8;
    if (ok) s.scale = scale;
  } else if (name == "FULLSCREEN") {
    ok = parse_flag(value, s.fullscreen);
  } else if (name == "NO_FPU") {
    ok = parse_flag(value, s.no_fpu);
  } else if (name == "GUS_PORT") {
    ok = read_number(value, s.gus_port, 16);
  } else if (name == "GUS_DRAM_KB") {
    ok = read_number(value, s.gus_dram_kb) && s.gus_dram_kb >= 1 && s.gus_dram_kb <= 1024;
  } else if (name == "GUS_FAIL_OPEN") {
    ok = parse_flag(value, s.gus_fail_open);
  } else if (name == "GUS_FAIL_RESET") {
    ok = parse_flag(value, s.gus_fail_reset);
  } else if (name == "GUS_FAIL_CLOSE") {
    ok = parse_flag(value, s.gus_fail_close);
  } else if (name == "NO_AUDIO") {
    ok = parse_flag(value, s.no_audio);
  } else if (name == "GPU") {
    bool gpu = false;
    ok = parse_flag(value, gpu);
    if (ok) s.gpu = value.empty() ? std::nullopt : std::optional(gpu);
  } else if (name == "VOLUME") {
    ok = read_number(value, s.volume) && s.volume >= 0 && s.volume <= 100;
  } else if (name == "SPEED") {
    ok = read_number(value, s.speed) && s.speed >= 1 && s.speed <= 100;
  } else {
    error = "unknown setting KORB_" + name;
    return false;
  }
  if (!ok) error = "bad value for KORB_" + name + ": '" + value + "'";
  return ok;
}

SettingsResult settings_from_environment() {
  SettingsResult result;
  for (const char* name : kNames) {
    const std::string var = std::string("KORB_") + name;
    if (const char* value = std::getenv(var.c_str())) {
      if (!apply_setting(result.settings, name, value, result.error)) return result;
    }
  }
  return result;
}

}  // namespace host
