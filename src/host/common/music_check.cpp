/*
 * Turns facts about the module file a program tried to open into one line saying why no music
 * played. no_music_reason checks the cases in order: never opened or already played gives nothing;
 * then a missing file; then other open errors, refined by stat into folder, pipe, socket or
 * device; then a sample-memory refusal with its numbers. Otherwise the file is reopened, and its
 * tag is compared with the four-track tags to tell a module cut short from another format.
 */
#include "host/common/music_check.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace host {

namespace {

// The four-byte tag sits at this offset, so a file must hold at least offset+4 bytes to carry it.
constexpr long kTagOffset = 1080;
constexpr std::array<std::string_view, 4> kFourTrackTags = {"M.K.", "FLT4", "4CHN", "M!K!"};
constexpr const char* kWhatToDo = "copy a four-track MOD file there";
constexpr const char* kMoreMemory = "KORB_GUS_DRAM_KB sets the card's memory, up to 1024";

// The tag as text a terminal shows safely.
std::string printable(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    // Printable ASCII passes as it is; any other byte becomes \xNN, so byte 0x1B shows as \x1b and
    // cannot drive the terminal.
    if (c >= 0x20 && c < 0x7F) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
      out += hex;
    }
  }
  return out;
}

// What the file itself shows when it opened, the card had room, and still no music. (Plain
// stdio: the web build carries no iostreams or filesystem library for this.)
std::string why_not_loaded(const std::string& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                           &std::fclose);
  if (!in || std::fseek(in.get(), 0, SEEK_END) != 0) return "could not be read as a MOD module";
  const long size = std::ftell(in.get());
  // A negative ftell skips the length check, and the tag read below decides instead.
  if (size >= 0 && size < kTagOffset + 4)
    return "is too short for a MOD module (" + std::to_string(size) + " bytes)";
  char tag[4] = {};
  if (std::fseek(in.get(), kTagOffset, SEEK_SET) != 0 || std::fread(tag, 1, 4, in.get()) != 4)
    return "could not be read as a MOD module";
  const std::string_view text(tag, 4);
  for (const auto known : kFourTrackTags)
    if (text == known) return "could not be loaded (a four-track module cut short?)";
  return "is not a four-track MOD module (its tag at byte 1080 is \"" + printable(text) + "\")";
}

// What the path names when it is no regular file (the file unit opens only those).
std::optional<std::string> not_a_file(const std::string& path) {
  struct stat st {};
  // Nothing when stat fails or the file is regular, so the caller falls back to strerror.
  if (stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::nullopt;
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISFIFO(st.st_mode)) return "a named pipe (FIFO)";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "a device";
}

}  // namespace

std::optional<std::string> no_music_reason(const MusicFacts& facts, const MusicWords& words) {
  // Nothing to say when the file was never opened or the player's timer ran.
  if (!facts.open_error || facts.played) return std::nullopt;
  const std::string name = words.name.empty() ? facts.file : words.name;
  const std::string place = words.where.empty() ? "in " + facts.folder : words.where;
  const std::string advice = " (" + (words.advice.empty() ? kWhatToDo : words.advice) + ")";
  const std::string where = name + " " + place;
  // A missing file is reported before the path is built, since there is nothing to inspect.
  if (*facts.open_error == ENOENT) return "no music: " + name + " not found " + place + advice;
  const std::string path = facts.folder + "/" + facts.file;
  // 0 means the open succeeded; any other number is the open's own failure.
  if (*facts.open_error != 0) {
    if (const auto what = not_a_file(path))
      return "no music: " + where + " is " + *what + ", not a regular file" + advice;
    return "no music: " + where + " cannot be read: " + std::strerror(*facts.open_error);
  }
  // A refusal is reported before the tag is read, because a module that does not fit fails to load
  // whatever its tag.
  if (const auto& r = facts.refusal) {
    return "no music: " + where + " needs more sample memory than the card has (" +
           std::to_string(r->asked) + " bytes asked, " + std::to_string(r->free_bytes) + " of " +
           std::to_string(r->size) + " free; " +
           (words.memory_advice.empty() ? kMoreMemory : words.memory_advice) + ")";
  }
  return "no music: " + where + " " + why_not_loaded(path) + advice;
}

}  // namespace host
