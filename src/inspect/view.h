// Snapshot types of a run at the frame on screen: the machine, the sound card and the music
// player fill them, a host reads them (the panel beside the picture, the JSON view).
// They hold copies: taking one changes nothing in the run.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace inspect {

// Run position, and what replays the run: its seed and its keys.
struct KeyAt {
  uint64_t after_frame = 0;  // went into the keyboard buffer after this frame (0: before it)
  uint16_t key = 0;          // the BIOS word: scan code << 8 | character
  bool operator==(const KeyAt&) const = default;
};

struct ShowView {
  // "sphere", "dots", "bouncing balls", "logos", and "end screen" once the program ended
  // after a new mode set; none before the first frame.
  std::string scene;
  int scene_number = 0;     // 1 to 4 in the show's order, 5 the end screen; 0 before a frame
  uint64_t frame = 0;       // retraces the program waited for, up to the one on screen
  int64_t time_ns = 0;      // virtual time of the retrace on screen, since power-on
  int64_t seed_ms = 0;      // where the virtual clock started: the run's seed
  std::vector<KeyAt> keys;  // every key pressed so far, the run's script's and the host's
  bool ended = false;       // the program has ended
};

// Display adapter state.
enum class ScreenKind : uint8_t { text, planar16, colour256 };

struct Register {
  const char* block = "";  // "Sequencer", "Graphics Controller", "CRT Controller", ...
  const char* name = "";   // the register's usual name: "Map Mask"
  uint8_t index = 0;
  uint8_t value = 0;
};

// A colour the screen can show: its DAC entry with the entry's 6-bit components, and whether
// the program wrote that entry since the mode set.
struct Swatch {
  uint8_t dac = 0;
  uint8_t r = 0, g = 0, b = 0;  // 0..63
  bool written = false;
};

struct VgaView {
  uint8_t mode = 0;
  int width = 0, height = 0;
  ScreenKind kind = ScreenKind::text;
  double refresh_hz = 0;
  uint16_t display_start = 0;  // as latched at the retrace
  std::vector<Register> registers;
  // 256 colours: every DAC entry; else the 16 colours of the attribute palette through the DAC.
  std::vector<Swatch> palette;
  int dac_written = 0;  // DAC entries written since the mode set
};

// Music player state.
struct NoteView {
  std::string note;  // "C-2"; "---" for none
  int16_t period = 0;
  uint8_t sample = 0;  // 0: none
  uint8_t effect = 0;
  uint8_t argument = 0;
};

struct RowView {
  uint8_t row = 0;
  std::array<NoteView, 4> notes;
};

struct ChannelView {
  int voice = -1;      // the card voice that plays it; -1: none
  uint8_t volume = 0;  // 0..64
  uint8_t sample = 0;
  int16_t period = 0;
  uint8_t effect = 0;  // the effect running, with its argument
  uint8_t argument = 0;
};

struct MusicView {
  bool started = false;  // the first row has played
  uint8_t order = 0;     // the position in the order table of the row playing
  uint8_t song_length = 0;
  uint8_t pattern = 0;
  uint8_t row = 0;
  uint8_t speed = 0;  // ticks a row
  double tempo_bpm = 0;
  uint8_t master_volume = 0;  // 0..10
  std::vector<RowView> rows;  // the pattern's rows around the row playing, in order
  std::array<ChannelView, 4> channels;
};

// Sound card state.
struct VoiceView {
  int number = 0;
  bool playing = false;
  bool looping = false;
  uint32_t position = 0, loop_start = 0, end = 0;  // sample memory addresses
  uint32_t frequency = 0;                          // Hz
  uint16_t volume = 0;                             // 0..511
  uint8_t pan = 0;                                 // 0 left .. 15 right
  bool muted = false;                              // left out of the card's output
  // The voice's own output up to CardView::sample_clock, stereo interleaved, oldest first;
  // empty while nobody watches.
  std::vector<int16_t> scope;
};

struct CardView {
  uint32_t output_rate = 0;
  int active_voices = 0;
  bool timer_running = false;
  uint32_t timer_ticks = 0;       // timer 1's period in 80 us ticks
  uint64_t sample_clock = 0;      // output frames since power-on
  std::vector<VoiceView> voices;  // the active voices
};

// Which of the module's four channels are heard. Only the card's output changes: a channel
// left out plays on exactly, unheard.
struct Listening {
  std::array<bool, 4> muted{};
  std::array<bool, 4> solo{};  // any: only these are heard

  bool heard(int channel) const {
    if (channel < 0 || channel >= 4) return true;
    const bool any_solo = solo[0] || solo[1] || solo[2] || solo[3];
    return !muted[size_t(channel)] && (!any_solo || solo[size_t(channel)]);
  }
  bool everything() const { return heard(0) && heard(1) && heard(2) && heard(3); }
  bool operator==(const Listening&) const = default;
};

struct View {
  ShowView show;
  VgaView vga;
  std::optional<MusicView> music;  // for a program with music
  CardView card;
  Listening listening;
};

}  // namespace inspect
