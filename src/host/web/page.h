// The page the web host runs in (web/korb-run.js): what it asks of the run, where pictures,
// sound and text go, its clock, and the waits that hand the browser back its thread.
// Everything here calls into the page's script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/common/shown_picture.h"
#include "pc/host.h"

namespace host {
class Keyboard;
}

namespace host::page {

// How a run goes: in real time with its sound, as fast as the page can (tests), or as a map
// of the run (each frame's number, time and scene, no picture, no sound, as fast as it can).
enum class Pace { real_time, fast, map };

// What the page asks of a run (from its address, and the keys and moment it knows).
struct Options {
  bool silent = false;  // the program without the music
  bool hashes = false;  // log the hash of every composed frame
  Pace pace = Pace::real_time;
  uint64_t max_frames = 0;          // end the program after this frame (0: never)
  std::optional<std::string> seed;  // as written
  std::string keys;                 // frames after which a key goes in, like "0,1500"
  std::string start;                // the moment the run is shown from ("12.5", "f1234")
  bool hold = false;                // wait at the start's picture until the page goes on
  std::string module_name;          // how the page speaks of the module
  std::string module_place;         // where it came from ("beside the page", ...)
};
Options options();

// The page's clock now, in seconds: its sound's, or without sound its own.
double clock_s();
// How far ahead of its clock the page wants the program to run, in seconds (the sound it
// makes must reach the audio thread before it is played).
double lead_s();
// Virtual time virtual_ns (and every later one after it) is due at at_s on the page's clock:
// the pictures are drawn and the sound is played on this timeline.
void anchor(int64_t virtual_ns, double at_s);

// A picture at virtual time time_ns: the one composed at retrace `number`, or (number 0) the
// screen during a delay of the program. Handed on as the rows `changed` of shown, the
// picture as it stands (no rows: the same picture as the one before), with what the panel
// shows of that moment (JSON) while the panel is open.
void show(const pc::Frame& shown, RowSpan changed, uint64_t number, int64_t time_ns,
          const std::string& view = {});
void frame_hash(uint64_t number, uint64_t hash);
// The sound card's output.
void audio(const pc::Sound& sound);
// Returns once the page's clock reaches at_s, or at once when it has; the browser runs
// meanwhile (drawing, sound, events) if it has waited long enough for its turn, and a
// hidden page holds the show here.
void wait(int64_t time_ns, double at_s);
// Holds the run until the page lets it go on (after its first picture, for a run that starts
// where a link points; the page shows that picture as it waits).
void hold();
// A frame of a map of the run.
void frame_info(const pc::FrameInfo& info);
// Words of the host for the page to say (why the music does not play).
void notice(const std::string& text);
// Bytes of the program's standard output.
void output(std::string_view bytes);
// The keyboard that takes the page's keys for the program, from now on (nullptr: none).
void keyboard(Keyboard* keyboard);
// The host the page asks for the panel's view and tells what to hear (nullptr: none).
void host(void* web_host);
// A keystroke went into the keyboard buffer at composed frame `frame`.
void key_taken(uint64_t frame);
// The program has ended: the text page of the screen as it stands (text_dump's layout), or
// nothing in a graphics mode.
void final_text(const std::string& text);
void ended(int exit_code);
// A failure of the host, said on the page.
void fail(const std::string& message);

}  // namespace host::page
