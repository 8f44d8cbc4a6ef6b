// The recorder's own words on standard error, each line beginning with its name.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace host {

inline constexpr const char* kRecorderName = "intro_korb_record";

// "intro_korb_record: text" on a line of its own.
inline void recorder_says(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", kRecorderName, text.c_str());
}

// Words as a list in a sentence: "a", "a or b", "a, b or c" (with last_joiner " or ").
inline std::string word_list(const std::vector<std::string>& words, const char* last_joiner) {
  std::string text;
  for (size_t i = 0; i < words.size(); ++i)
    text += (i == 0 ? "" : i + 1 == words.size() ? last_joiner : ", ") + words[i];
  return text;
}

}  // namespace host
