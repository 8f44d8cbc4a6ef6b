/*
 * Turns KORB_* environment variables into Settings through one table of rules. Each rule names a
 * variable, says what it takes, and parses a text value into its field. apply_setting finds a rule
 * by name and builds the error text when the value is refused. settings_from_environment walks the
 * table in order, skips variables that are unset or empty, and stops at the first bad value,
 * keeping both the settings applied so far and the error.
 */
#include "host/common/settings.h"

#include <cstdlib>
#include <string>

#include "host/common/numbers.h"

namespace host {

namespace {

// Only these exact, case-sensitive spellings are accepted, and anything else leaves out untouched
// and returns false. Empty text counts as off, so apply_setting with an empty value sets a flag to
// false.
bool parse_flag(const std::string& text, bool& out) {
  if (text == "1" || text == "yes" || text == "true") return out = true, true;
  if (text == "0" || text == "no" || text == "false" || text.empty()) return out = false, true;
  return false;
}

// Stores the number written in text into out when it is one from low to high.
template <typename T>
bool read_in_range(const std::string& text, T& out, T low, T high, int base = 10) {
  const auto value = parse_number<T>(text, base);
  // A number outside low..high is refused just like text that does not parse, and out changes only
  // on success, so a refused value keeps the default.
  if (!value || *value < low || *value > high) return false;
  out = *value;
  return true;
}

// One setting: its name after KORB_, what it takes (for the message when it gets something
// else) and how it is applied; false when the value is not one it takes.
struct SettingRule {
  const char* name;
  const char* takes;  // nullptr: the seed's range, as seed_range_text() says it
  bool (*apply)(Settings& s, const std::string& value);
};

constexpr const char* kFlag = "1 or 0";

// Both functions below search this table in order, and the environment is read in the same order,
// so with two bad variables the error names the one listed earlier here.
const SettingRule kSettings[] = {
    {"SEED", nullptr,
     [](Settings& s, const std::string& v) {
       const auto seed = parse_seed(v);
       // The seed is written only on success, so a refused value leaves whatever seed was already
       // set.
       if (seed) s.seed = seed;
       return seed.has_value();
     }},
    {"SCALE", "1 to 8",
     [](Settings& s, const std::string& v) {
       int scale = 0;
       // Parsed into a local first, so s.scale stays unset when the value is refused.
       if (!read_in_range(v, scale, 1, 8)) return false;
       s.scale = scale;
       return true;
     }},
    {"FULLSCREEN", kFlag,
     [](Settings& s, const std::string& v) { return parse_flag(v, s.fullscreen); }},
    {"NO_FPU", kFlag, [](Settings& s, const std::string& v) { return parse_flag(v, s.no_fpu); }},
    {"GUS_PORT", "a port in hex, 0 to FFFF",
     [](Settings& s, const std::string& v) {
       // Read in base 16, so "240" gives 0x240, the default port.
       return read_in_range<uint16_t>(v, s.gus_port, 0, 0xFFFF, 16);
     }},
    {"GUS_DRAM_KB", "1 to 1024",
     [](Settings& s, const std::string& v) {
       return read_in_range<uint32_t>(v, s.gus_dram_kb, 1, 1024);
     }},
    {"GUS_FAIL_OPEN", kFlag,
     [](Settings& s, const std::string& v) { return parse_flag(v, s.gus_fail_open); }},
    {"GUS_FAIL_RESET", kFlag,
     [](Settings& s, const std::string& v) { return parse_flag(v, s.gus_fail_reset); }},
    {"GUS_FAIL_CLOSE", kFlag,
     [](Settings& s, const std::string& v) { return parse_flag(v, s.gus_fail_close); }},
    {"NO_AUDIO", kFlag,
     [](Settings& s, const std::string& v) { return parse_flag(v, s.no_audio); }},
    {"VOLUME", "0 to 100",
     [](Settings& s, const std::string& v) { return read_in_range(v, s.volume, 0, 100); }},
    {"AUDIO_MS", "20 to 1000",
     [](Settings& s, const std::string& v) { return read_in_range(v, s.audio_ms, 20, 1000); }},
    {"GPU", "1 for the GPU or 0 for the CPU",
     [](Settings& s, const std::string& v) {
       bool gpu = false;
       if (!parse_flag(v, gpu)) return false;
       // An empty value returns the choice to unset (choose automatically) rather than forcing the
       // CPU, even though parse_flag reads empty as false.
       s.gpu = v.empty() ? std::nullopt : std::optional(gpu);
       return true;
     }},
    {"SPEED", "1 to 100",
     [](Settings& s, const std::string& v) { return read_in_range(v, s.speed, 1, 100); }},
};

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
  for (const SettingRule& setting : kSettings) {
    // Names are compared exactly and the first matching rule decides the result.
    if (name != setting.name) continue;
    if (setting.apply(s, value)) return true;
    // For example, KORB_SCALE=9 gives "bad value for KORB_SCALE: '9' (1 to 8)"; the seed's rule
    // has no takes text, so its range is built from the constants.
    error = "bad value for KORB_" + name + ": '" + value + "' (" +
            (setting.takes ? std::string(setting.takes) : seed_range_text()) + ")";
    return false;
  }
  // Reached only when no rule in the table has this name.
  error = "unknown setting KORB_" + name;
  return false;
}

SettingsResult settings_from_environment() {
  // Starts from Settings' defaults, so variables that are absent keep them.
  SettingsResult result;
  for (const SettingRule& setting : kSettings) {
    const std::string var = std::string("KORB_") + setting.name;
    const char* value = std::getenv(var.c_str());
    // An empty variable is an unset one, as shells and users take it.
    if (value != nullptr && *value != '\0' &&
        !apply_setting(result.settings, setting.name, value, result.error))
      return result;
  }
  return result;
}

}  // namespace host
