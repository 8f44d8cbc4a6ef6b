// The recorder's own words on standard error, each line beginning with its name.
#pragma once

#include <cstdio>
#include <string>

namespace host {

inline constexpr const char* kRecorderName = "intro_korb_record";

// "intro_korb_record: text" on a line of its own.
inline void recorder_says(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", kRecorderName, text.c_str());
}

}  // namespace host
