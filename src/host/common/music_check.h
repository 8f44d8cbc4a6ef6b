// Why a program that plays a module from a file plays none. The program itself stays silent
// about it, as it always did; the host says it once on standard error, with what to do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

struct MusicFacts {
  std::string file;               // the module's name as the program opens it
  std::string folder;             // where it looks for it: the current folder
  std::optional<int> open_error;  // nothing: never opened; 0: opened; else the error number
  struct Refusal {                // the card's sample memory refused an allocation
    uint32_t asked, free_bytes, size;
  };
  std::optional<Refusal> refusal;  // the last one since power-on
  bool played = false;             // the card's timer ran: the player started
};

// How the host speaks of the module to its user: by what name, where it is, and what to do.
struct MusicWords {
  std::string name;           // empty: the file's own name
  std::string where;          // empty: "in" and the folder
  std::string advice;         // for a module that is missing or not one that plays
  std::string memory_advice;  // for one too big for the card's memory
};

// One line (without the program's name) saying why there is no music, or nothing when the
// facts show no problem. Reads the module's tag from the file itself when the file opened
// but did not play.
std::optional<std::string> no_music_reason(const MusicFacts& facts, const MusicWords& words = {});

}  // namespace host
