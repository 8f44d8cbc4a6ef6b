// The page the web host runs in (web/korb-run.js): what it asks of the run, where pictures,
// sound and text go, and the waits that hand the browser back its thread. Everything here
// calls into the page's script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pc/host.h"

namespace host::page {

// What the page's address asked for.
struct Options {
  bool silent = false;              // ?silent: the program without the music
  bool hashes = false;              // ?hashes: log the hash of every composed frame
  uint64_t max_frames = 0;          // ?frames=N: end the program after frame N (0: never)
  std::optional<std::string> seed;  // ?seed=N as written
};
Options options();

// A picture to show at virtual time time_ns: the one composed at retrace `number`, or
// (number 0) the screen as it stands during a delay of the program.
void show(const pc::Frame& frame, uint64_t number, int64_t time_ns);
void frame_hash(uint64_t number, uint64_t hash);
// The sound card's output from sample `first` on (stereo frames at `rate` per second).
void audio(const int16_t* samples, size_t frames, uint64_t first, uint32_t rate);
// Returns once the show may go on past virtual time time_ns; the browser runs meanwhile
// (drawing, sound, events), and a hidden page holds the show here.
void wait(int64_t time_ns);
// Bytes of the program's standard output.
void output(std::string_view bytes);
// A keystroke went into the keyboard buffer at composed frame `frame`.
void key_taken(uint64_t frame);
// The screen as it stands when the program has ended, and its text page (text_dump's
// layout) when it is in text mode.
void final_screen(const pc::Frame& frame, const std::string& text);
void ended(int exit_code);
// A failure of the host, said on the page.
void fail(const std::string& message);

}  // namespace host::page
