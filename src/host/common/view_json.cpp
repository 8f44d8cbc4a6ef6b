/*
 * Writes an inspect::View as one compact JSON object with show, vga, music and card sections, each
 * filled by its own function through the Json builder. The builder tracks only whether the next
 * value needs a leading comma. key and open set that flag, and values and close clear it. In
 * arrays, callers call comma() before each bare value but never after a key.
 */
#include "host/common/view_json.h"

#include <cinttypes>
#include <cstdio>
#include <string_view>

namespace host {

namespace {

// A JSON text built field by field; numbers as C writes them, text escaped.
class Json {
 public:
  // Marks that a value was written, so the next comma() emits a separator.
  Json& raw(std::string_view text) {
    out_ += text;
    first_ = false;
    return *this;
  }
  Json& text(std::string_view s) {
    out_ += '"';
    for (const char c : s) {
      if (c == '"' || c == '\\') out_ += '\\';
      if (static_cast<unsigned char>(c) < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
        out_ += escaped;
        continue;
      }
      out_ += c;
    }
    out_ += '"';
    first_ = false;
    return *this;
  }
  Json& number(int64_t n) { return raw(std::to_string(n)); }
  Json& real(double x) {
    char text[32];
    // Three decimals are kept: a time of 16666666 ns becomes 16.667.
    std::snprintf(text, sizeof text, "%.3f", x);
    return raw(text);
  }
  Json& boolean(bool b) { return raw(b ? "true" : "false"); }
  Json& key(std::string_view name) {
    comma();
    text(name);
    out_ += ':';
    first_ = true;  // the value needs no comma
    return *this;
  }
  // A value in an array or after a key: a comma before all but the first.
  Json& comma() {
    if (!first_) out_ += ',';
    first_ = false;
    return *this;
  }
  Json& open(char bracket) {
    comma();
    out_ += bracket;
    // The first member after an opening bracket needs no comma.
    first_ = true;
    return *this;
  }
  Json& close(char bracket) {
    out_ += bracket;
    // A closed array or object counts as a written value, so the sibling that follows gets a
    // comma.
    first_ = false;
    return *this;
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
  bool first_ = true;
};

const char* kind_name(inspect::ScreenKind kind) {
  switch (kind) {
    case inspect::ScreenKind::text:
      return "text";
    case inspect::ScreenKind::planar16:
      return "planar16";
    case inspect::ScreenKind::colour256:
      return "colour256";
  }
  // Reached only for a value outside the enumerators; the empty name still leaves the output valid
  // JSON.
  return "";
}

void show(Json& j, const inspect::ShowView& s) {
  j.key("show").open('{');
  j.key("scene").text(s.scene);
  j.key("sceneNumber").number(s.scene_number);
  j.key("frame").number(int64_t(s.frame));
  j.key("timeMs").real(double(s.time_ns) / 1e6);
  j.key("seed").number(s.seed_ms);
  j.key("keys").open('[');
  for (const auto& k : s.keys)
    j.open('[').comma().number(int64_t(k.after_frame)).comma().number(k.key).close(']');
  j.close(']');
  j.key("ended").boolean(s.ended);
  j.close('}');
}

void vga(Json& j, const inspect::VgaView& v) {
  j.key("vga").open('{');
  j.key("mode").number(v.mode);
  j.key("width").number(v.width);
  j.key("height").number(v.height);
  j.key("kind").text(kind_name(v.kind));
  j.key("refreshHz").real(v.refresh_hz);
  j.key("displayStart").number(v.display_start);
  j.key("registers").open('[');
  for (const auto& r : v.registers) {
    j.open('[').comma().text(r.block).comma().text(r.name).comma().number(r.index);
    j.comma().number(r.value).close(']');
  }
  j.close(']');
  j.key("palette").open('[');
  for (const auto& s : v.palette) {
    j.open('[').comma().number(s.dac).comma().number(s.r).comma().number(s.g).comma();
    j.number(s.b).comma().boolean(s.written).close(']');
  }
  j.close(']');
  j.key("dacWritten").number(v.dac_written);
  j.close('}');
}

// The scope of the voice that plays a channel, as kScopePoints points.
void scope(Json& j, const inspect::CardView& card, int voice) {
  j.open('[');
  for (const auto& v : card.voices) {
    // Voices are matched by their number, not by position. When no voice has that number, or its
    // scope is empty, the array stays empty.
    if (v.number != voice || v.scope.empty()) continue;
    // The scope holds left and right samples interleaved, so the frame count is half its size.
    const size_t frames = v.scope.size() / 2;
    for (int i = 0; i < kScopePoints; ++i) {
      // Takes evenly spaced frames: with 1000 frames, point i reads frame i*1000/64, giving 0, 15,
      // 31 and so on up to 984.
      const size_t at = size_t(i) * frames / kScopePoints;
      // Left and right are added as int32_t and halved with truncation toward zero, so -3 and 0
      // give -1.
      j.comma().number((int32_t(v.scope[2 * at]) + v.scope[2 * at + 1]) / 2);
    }
  }
  j.close(']');
}

void music(Json& j, const std::optional<inspect::MusicView>& m, const inspect::CardView& card,
           const inspect::Listening& listening) {
  j.key("music");
  if (!m) {
    // key() left the flag set, so this comma() adds nothing and the key is followed directly by
    // null.
    j.comma().raw("null");
    return;
  }
  j.open('{');
  j.key("started").boolean(m->started);
  j.key("order").number(m->order);
  j.key("songLength").number(m->song_length);
  j.key("pattern").number(m->pattern);
  j.key("row").number(m->row);
  j.key("speed").number(m->speed);
  j.key("tempoBpm").real(m->tempo_bpm);
  j.key("masterVolume").number(m->master_volume);
  j.key("rows").open('[');
  for (const auto& r : m->rows) {
    // Each row is written as [row, [notes]] and each note as [note, sample, effect, argument]; the
    // two closes end the note list and then the row.
    j.open('[').comma().number(r.row).open('[');
    for (const auto& n : r.notes) {
      j.open('[').comma().text(n.note).comma().number(n.sample).comma().number(n.effect);
      j.comma().number(n.argument).close(']');
    }
    j.close(']').close(']');
  }
  j.close(']');
  j.key("channels").open('[');
  for (size_t c = 0; c < m->channels.size(); ++c) {
    const auto& ch = m->channels[c];
    j.open('{');
    j.key("voice").number(ch.voice);
    j.key("volume").number(ch.volume);
    j.key("sample").number(ch.sample);
    j.key("period").number(ch.period);
    j.key("effect").number(ch.effect);
    j.key("argument").number(ch.argument);
    // heard is looked up by channel index c, while the scope below is chosen by the channel's
    // voice number.
    j.key("heard").boolean(listening.heard(int(c)));
    j.key("scope");
    scope(j, card, ch.voice);
    j.close('}');
  }
  j.close(']');
  j.close('}');
}

void card(Json& j, const inspect::CardView& c) {
  j.key("card").open('{');
  j.key("outputRate").number(c.output_rate);
  j.key("activeVoices").number(c.active_voices);
  j.key("timerRunning").boolean(c.timer_running);
  j.key("timerTicks").number(c.timer_ticks);
  j.key("sampleClock").number(int64_t(c.sample_clock));
  j.key("voices").open('[');
  for (const auto& v : c.voices) {
    j.open('{');
    j.key("number").number(v.number);
    j.key("playing").boolean(v.playing);
    j.key("looping").boolean(v.looping);
    j.key("position").number(v.position);
    j.key("loopStart").number(v.loop_start);
    j.key("end").number(v.end);
    j.key("frequency").number(v.frequency);
    j.key("volume").number(v.volume);
    j.key("pan").number(v.pan);
    j.key("muted").boolean(v.muted);
    j.close('}');
  }
  j.close(']');
  j.close('}');
}

}  // namespace

std::string view_json(const inspect::View& view) {
  Json j;
  // The builder starts with the flag set, so the outer brace gets no comma; the four sections
  // always follow in this order.
  j.open('{');
  show(j, view.show);
  vga(j, view.vga);
  music(j, view.music, view.card, view.listening);
  card(j, view.card);
  j.close('}');
  return j.take();
}

}  // namespace host
