/*
 * Draws the inspector panel from one View snapshot on a fixed-size canvas: SHOW, VGA, MUSIC and
 * CARD from top to bottom, with a footer on the last text row. PanelLayout keeps the current text
 * row in row_. Each section draws there and advances it, so their order sets the layout, and a
 * taller section pushes the later ones down. kMark marks what the program wrote or is playing, and
 * kDim marks what is inactive or unheard.
 */
#include "host/common/panel.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace host {

namespace {

constexpr Rgb kBackground{14, 18, 30};
constexpr Rgb kText{200, 204, 214};
constexpr Rgb kDim{110, 120, 140};
constexpr Rgb kHeading{255, 208, 96};
constexpr Rgb kMark{255, 236, 120};  // DAC entries written, the row playing
constexpr Rgb kRowBar{44, 54, 96};
constexpr Rgb kScope{120, 224, 140};
constexpr Rgb kScopeMuted{90, 96, 110};
constexpr Rgb kScopeBack{6, 10, 16};
constexpr Rgb kMuted{236, 88, 80};
constexpr Rgb kSolo{120, 224, 140};

constexpr int kCell = Canvas::kCellWidth, kLine = Canvas::kCellHeight;
constexpr int kHalf = 31;  // column of a line's second half

// Text longer than 127 characters is cut by vsnprintf to fit the buffer.
std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* f, ...) {
  char buffer[128];
  va_list args;
  va_start(args, f);
  std::vsnprintf(buffer, sizeof buffer, f, args);
  va_end(args);
  return buffer;
}

// Stretches 0..63 onto 0..255 by repeating the top bits in the low two: 63 gives 252|3 = 255, and
// 32 gives 128|2 = 130.
uint8_t widen(uint8_t v) {
  return uint8_t((v << 2) | (v >> 4));
}

Rgb colour_of(const inspect::Swatch& s) {
  return {widen(s.r), widen(s.g), widen(s.b)};
}

const char* kind_name(inspect::ScreenKind kind) {
  switch (kind) {
    case inspect::ScreenKind::text:
      return "text";
    case inspect::ScreenKind::planar16:
      return "16 colours, planar";
    case inspect::ScreenKind::colour256:
      return "256 colours, chain-4";
  }
  return "";
}

// A short name of the register block, to keep a register on half a line.
const char* block_tag(std::string_view block) {
  if (block == "Sequencer") return "SEQ";
  if (block == "Graphics Controller") return "GC";
  if (block == "CRT Controller") return "CRTC";
  // Any block not named above is shown as ATTR.
  return "ATTR";
}

// The register's name without its block's, where the block repeats it.
std::string_view short_name(std::string_view name) {
  constexpr std::string_view kAttribute = "Attribute ";
  // A name "Attribute X" is shown as "X"; other names stay whole.
  return name.starts_with(kAttribute) ? name.substr(kAttribute.size()) : name;
}

class PanelLayout {
 public:
  PanelLayout(const inspect::View& view, pc::Frame& out)
      : view_(view), canvas_(out, kPanelWidth, kPanelHeight, kBackground) {}

  void draw(std::string_view footer) {
    show();
    vga();
    music();
    card();
    canvas_.text(0, kPanelRows - 1, footer, kDim);
  }

 private:
  // Returns the column one blank cell after the heading, where the section's first line continues.
  int heading(const char* name) { return canvas_.text(0, row_, name, kHeading) + 1; }

  void show() {
    const inspect::ShowView& s = view_.show;
    int c = heading("SHOW");
    // Scene numbers up to 4 get "(n of 4)", larger ones show the name alone, and an empty scene
    // means no frame has been shown yet.
    const std::string scene = s.scene.empty() ? std::string("before the first frame")
                              : s.scene_number > 4
                                  ? s.scene
                                  : format("%s (%d of 4)", s.scene.c_str(), s.scene_number);
    canvas_.text(c, row_, scene, kText);
    // Frame and time share the line's second half; time_ns 12500000000 shows as 12.500 s.
    canvas_.text(kHalf, row_++,
                 format("frame %" PRIu64 "  %.3f s%s", s.frame, double(s.time_ns) / 1e9,
                        s.ended ? "  ended" : ""),
                 kText);
    c = canvas_.text(5, row_, format("seed %" PRId64, s.seed_ms), kText) + 2;
    c = canvas_.text(c, row_, format("keys %zu", s.keys.size()), kText);
    // The latest keys that fit.
    std::string keys;
    // Keys are walked newest first and each is prepended, so the kept ones read oldest to newest;
    // the first key that would pass kPanelColumns ends the walk, dropping all older ones.
    for (auto k = s.keys.rbegin(); k != s.keys.rend(); ++k) {
      const std::string one = format(" %" PRIu64 ":", k->after_frame) + key_name(k->key);
      if (c + int(keys.size() + one.size()) > kPanelColumns) break;
      keys = one + keys;
    }
    canvas_.text(c, row_++, keys, kDim);
    // One blank line separates each section from the next.
    ++row_;
  }

  void vga() {
    const inspect::VgaView& v = view_.vga;
    const int c = heading("VGA");
    canvas_.text(c, row_++,
                 format("mode %02Xh %dx%d %s %.2f Hz", v.mode, v.width, v.height, kind_name(v.kind),
                        v.refresh_hz),
                 kText);
    canvas_.text(
        5, row_++,
        format("display start %04Xh   DAC entries written %d", v.display_start, v.dac_written),
        kText);
    for (size_t i = 0; i < v.registers.size(); ++i) {
      const inspect::Register& r = v.registers[i];
      // Registers go two to a line, even indices on the left and odd on the right; the row
      // advances after each odd one or after the last, so an odd count ends on a half-filled line.
      const int column = i % 2 == 0 ? 0 : kHalf;
      canvas_.text(column, row_, block_tag(r.block), kDim);
      canvas_.text(column + 5, row_, short_name(r.name), kText);
      canvas_.text(column + 27, row_, format("%02X", r.value), kMark);
      if (i % 2 == 1 || i + 1 == v.registers.size()) ++row_;
    }
    palette(v.palette);
    ++row_;
  }

  // 16 colours: swatches with their DAC entry beneath (marked where the program wrote it);
  // 256: a 16x16 grid, written entries dotted.
  void palette(const std::vector<inspect::Swatch>& colours) {
    // Swatches start 4 pixels below the current text row, and each takes a sixteenth of the
    // panel's width.
    const int top = row_ * kLine + 4;
    const int w = kPanelWidth / 16;
    // With up to 16 colours, each swatch is inset a pixel on both sides and is 2 lines tall less 6
    // pixels, with its DAC index on the third line; the block takes 3 rows.
    if (colours.size() <= 16) {
      for (size_t i = 0; i < colours.size(); ++i) {
        const int x = int(i) * w;
        canvas_.fill(x + 1, top, w - 2, 2 * kLine - 6, colour_of(colours[i]));
        // int(i)*w/kCell turns the swatch's pixel x into a text column.
        canvas_.text(int(i) * w / kCell + 1, row_ + 2, format("%02X", colours[i].dac),
                     colours[i].written ? kMark : kDim);
      }
      row_ += 3;
      return;
    }
    // Larger palettes use a 16-column grid of rows 7 pixels apart, each swatch a pixel smaller
    // than its cell.
    constexpr int kRowHeight = 7;
    for (size_t i = 0; i < colours.size(); ++i) {
      const int x = int(i % 16) * w, y = top + int(i / 16) * kRowHeight;
      canvas_.fill(x, y, w - 1, kRowHeight - 1, colour_of(colours[i]));
      if (colours[i].written) canvas_.fill(x + 1, y + 1, 2, 2, kMark);
    }
    // 16 grid rows of 7 pixels are 112 pixels, which rounds up to 7 text lines; one more makes 8.
    row_ += (16 * kRowHeight + kLine - 1) / kLine + 1;
  }

  void music() {
    const int c = heading("MUSIC");
    // Without music the section takes its heading line and one blank line.
    if (!view_.music) {
      canvas_.text(c, row_, "none: a program without music", kDim);
      row_ += 2;
      return;
    }
    const inspect::MusicView& m = *view_.music;
    // The status line stays dimmed until the player has started.
    canvas_.text(c, row_++,
                 format("order %02u/%02u pattern %02u row %02u  speed %u  %.1f BPM", m.order,
                        m.song_length, m.pattern, m.row, m.speed, m.tempo_bpm),
                 m.started ? kText : kDim);
    canvas_.text(0, row_++, "row  channel 1    channel 2    channel 3    channel 4", kDim);
    // The rows around the one playing, that one in the middle line.
    const int middle = row_ + 4;
    for (const inspect::RowView& r : m.rows) {
      const int line = middle + (r.row - m.row);
      // The bar is drawn before the row's text so that the text lands on top of it.
      if (r.row == m.row) canvas_.fill(0, line * kLine, kPanelWidth, kLine, kRowBar);
      canvas_.text(0, line, format("%02u", r.row), r.row == m.row ? kMark : kDim);
      for (int ch = 0; ch < 4; ++ch) {
        const inspect::NoteView& n = r.notes[size_t(ch)];
        canvas_.text(5 + 13 * ch, line,
                     format("%s %02u %X%02X", n.note.c_str(), n.sample, n.effect, n.argument),
                     view_.listening.heard(ch) ? kText : kDim);
      }
    }
    row_ += 10;
    channels(m);
    ++row_;
  }

  // Each channel: its number with mute or solo, its volume as a bar, and the scope of its
  // voice's output as the card played it last.
  void channels(const inspect::MusicView& m) {
    constexpr int kWidth = kPanelWidth / 4;
    for (int ch = 0; ch < 4; ++ch) {
      const inspect::ChannelView& cv = m.channels[size_t(ch)];
      const int x = ch * kWidth;
      const bool heard = view_.listening.heard(ch);
      int c = canvas_.text(x / kCell, row_, format("%d", ch + 1), heard ? kHeading : kDim);
      // M sits right after the number and S one cell further on, so both can show at once.
      if (view_.listening.muted[size_t(ch)]) canvas_.text(c, row_, "M", kMuted);
      if (view_.listening.solo[size_t(ch)]) canvas_.text(c + 1, row_, "S", kSolo);
      canvas_.text(x / kCell + 4, row_, format("vol %02u", cv.volume), kText);
      // Volume is clamped to 64 and scaled to kWidth-84 pixels, starting 80 pixels into the
      // column; volume 32 fills half of that span.
      const int bar = (kWidth - 84) * std::min<int>(cv.volume, 64) / 64;
      canvas_.fill(x + 80, row_ * kLine + 5, bar, 6, heard ? kScope : kScopeMuted);
      // The scope fills the three lines below, 2 pixels in from the column's edge; a voice number
      // the card does not list gives a flat line.
      scope(x + 2, (row_ + 1) * kLine, kWidth - 6, 3 * kLine - 4, voice_of(cv.voice),
            heard ? kScope : kScopeMuted);
    }
    // One line for numbers and bars, plus three for scopes.
    row_ += 4;
  }

  // Searches the card's voices by number and returns nullptr when none matches.
  const inspect::VoiceView* voice_of(int number) const {
    for (const inspect::VoiceView& v : view_.card.voices)
      if (v.number == number) return &v;
    return nullptr;
  }

  // Left and right together, each column the span of the samples it covers.
  void scope(int x, int y, int w, int h, const inspect::VoiceView* voice, Rgb colour) {
    canvas_.fill(x, y, w, h, kScopeBack);
    const int mid = y + h / 2;
    if (voice == nullptr || voice->scope.empty()) {
      canvas_.fill(x, mid, w, 1, kScopeMuted);
      return;
    }
    const std::vector<int16_t>& s = voice->scope;
    // Samples are interleaved left and right, so frames is half their count.
    const size_t frames = s.size() / 2;
    // One voice panned to one side fills about three quarters of the scale.
    const auto y_of = [&](int v) { return std::clamp(mid - v * (h / 2) / 24576, y, y + h - 1); };
    for (int col = 0; col < w; ++col) {
      const size_t from = frames * size_t(col) / size_t(w);
      // Each column covers at least one frame, so with 100 frames over 50 columns, column 0 takes
      // frames 0 and 1; with fewer frames than columns, frames repeat.
      const size_t to = std::max(from + 1, frames * size_t(col + 1) / size_t(w));
      // The starting values lie beyond any sum of two int16 samples, so the first frame sets both.
      int lo = 1 << 20, hi = -(1 << 20);
      for (size_t f = from; f < to && f < frames; ++f) {
        const int v = s[2 * f] + s[2 * f + 1];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      // Because y grows downward, y_of(lo) is below y_of(hi); vertical_line accepts the ends in
      // either order.
      canvas_.vertical_line(x + col, y_of(lo), y_of(hi), colour);
    }
  }

  void card() {
    const inspect::CardView& c = view_.card;
    const int col = heading("CARD");
    // With no ticks the timer reads as stopped; otherwise the tick count is shown as a multiple of
    // 80 us, with its state.
    const std::string timer = c.timer_ticks == 0 ? std::string("stopped")
                                                 : format("%u x 80 us %s", c.timer_ticks,
                                                          c.timer_running ? "running" : "stopped");
    canvas_.text(
        col, row_++,
        format("%u Hz  %d voices  timer 1 %s", c.output_rate, c.active_voices, timer.c_str()),
        kText);
    canvas_.text(0, row_++, "voice play loop position start  end    freq vol pan", kDim);
    const int last = kPanelRows - 3;  // the footer's line and one above it stay free
    int silent = 0;
    for (const inspect::VoiceView& v : c.voices) {
      // Voices neither playing nor audible are only counted, as are voices that find no room above
      // the last free line.
      if (!v.playing && v.volume == 0) {
        ++silent;
        continue;
      }
      if (row_ > last) {
        ++silent;
        continue;
      }
      const int end =
          canvas_.text(0, row_,
                       format("%3d  %-4s %-4s %05X    %05X  %05X %5u %3u %3u", v.number,
                              v.playing ? "on" : "off", v.looping ? "loop" : "once", v.position,
                              v.loop_start, v.end, v.frequency, v.volume, v.pan),
                       v.playing ? kText : kDim);
      if (v.muted) canvas_.text(end + 1, row_, "M", kMuted);
      ++row_;
    }
    // The count may take the line just above the footer, which is last+1.
    if (silent > 0 && row_ <= last + 1)
      canvas_.text(0, row_++, format("%3d more voices silent", silent), kDim);
  }

  const inspect::View& view_;
  Canvas canvas_;
  int row_ = 0;
};

}  // namespace

// Names a BIOS key word: five keys by name, a printable character other than space as itself, and
// anything else as four hex digits. For example, 0x1E61 gives "a" and 0x4800 gives "4800".
std::string key_name(uint16_t key) {
  const auto ch = static_cast<unsigned char>(key & 0xFF);
  switch (key) {
    case 0x3920:
      return "Space";
    case 0x1C0D:
      return "Enter";
    case 0x011B:
      return "Esc";
    case 0x0E08:
      return "Bksp";
    case 0x0F09:
      return "Tab";
    default:
      break;
  }
  if (ch > 0x20 && ch < 0x7F) return std::string(1, char(ch));
  return format("%04X", key);
}

// The layout lives only for this call; its canvas resizes out and fills it with the background
// before anything is drawn.
void draw_panel(const inspect::View& view, std::string_view footer, pc::Frame& out) {
  PanelLayout(view, out).draw(footer);
}

}  // namespace host
