#include "host/web/web_host.h"

#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "host/common/frame_hash.h"
#include "host/common/text_dump.h"
#include "host/common/view_json.h"

namespace host {

namespace {

// The page's clock in seconds as a time point for the pacer, and back.
Pacer::Clock::time_point at(double seconds) {
  return Pacer::Clock::time_point(std::chrono::nanoseconds(int64_t(seconds * 1e9)));
}
double seconds(Pacer::Clock::time_point t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

}  // namespace

WebHost::WebHost(const page::Options& options, pc::Console& console, bool sound,
                 Inspector& inspector)
    : options_(options),
      console_(console),
      sound_(sound && options.pace == page::Pace::real_time),
      inspector_(inspector) {
  page::host(this);
}

WebHost::~WebHost() {
  page::host(nullptr);
}

std::string WebHost::view() const {
  return view_json(inspector_.view());
}

void WebHost::set_panel_open(bool open) {
  panel_open_ = open;
  inspector_.watch(open);
}

void WebHost::on_frame(const pc::FrameInfo& info, const pc::Frame& frame) {
  frames_ = info.number;
  if (options_.pace == page::Pace::map) {
    page::frame_info(info);
    return;
  }
  if (options_.hashes) page::frame_hash(info.number, frame_hash(frame));
  show(frame, info.number, info.time_ns);
  // A run that starts where a link points waits at its first picture for the start, the
  // machine and the card as they are at that retrace.
  if (options_.hold && !held_) {
    held_ = true;
    page::hold();
  }
  // Keys typed while the show waited go in after this frame, as the recorder's --key-at.
  take_keys(info.number);
}

void WebHost::on_refresh(const pc::FrameInfo& info, const pc::Frame& frame) {
  if (options_.pace != page::Pace::map) show(frame, 0, info.time_ns);
}

void WebHost::show(const pc::Frame& frame, uint64_t number, int64_t time_ns) {
  // The panel shows each picture's moment, read only while it is open.
  page::show(shown_.frame(), shown_.take(frame), number, time_ns,
             panel_open_ ? view() : std::string());
}

void WebHost::on_time(int64_t elapsed_ns) {
  take_keys(frames_);
  if (options_.pace != page::Pace::real_time) {
    page::wait(elapsed_ns, page::clock_s());  // only the browser's turns
    return;
  }
  // The program runs `lead` ahead of the page's clock, so that its sound is there in time.
  const double now = page::clock_s() + page::lead_s();
  const auto due = pacer_.due(elapsed_ns, at(now));
  if (pacer_.restarted()) page::anchor(elapsed_ns, seconds(due));
  page::wait(elapsed_ns, seconds(due));
}

void WebHost::on_sound(const pc::Sound& sound) {
  if (sound_) page::audio(sound);
}

void WebHost::on_stdout(std::string_view bytes) {
  page::output(bytes);
}

bool WebHost::wants_pictures() const {
  return options_.pace != page::Pace::map;
}

std::optional<int> WebHost::stop_request() {
  if (options_.max_frames > 0 && frames_ >= options_.max_frames) return 0;
  return std::nullopt;
}

void WebHost::finish() {
  if (options_.pace == page::Pace::map) return;
  show(console_.picture(), 0, console_.elapsed_ns());
  const auto text = console_.text_screen();
  page::final_text(text ? text_dump(*text) : std::string());
}

void WebHost::take_keys(uint64_t frame) {
  while (const auto key = keyboard_.next()) {
    console_.push_key(*key);
    page::key_taken(frame);
  }
}

}  // namespace host

// The page's panel asks the host through these; `host` is the one the page was handed.
extern "C" EMSCRIPTEN_KEEPALIVE char* korb_view(host::WebHost* host) {
  const std::string json = host ? host->view() : std::string("null");
  char* out = static_cast<char*>(std::malloc(json.size() + 1));
  std::memcpy(out, json.c_str(), json.size() + 1);
  return out;
}

extern "C" EMSCRIPTEN_KEEPALIVE void korb_panel(host::WebHost* host, int open) {
  if (host) host->set_panel_open(open != 0);
}

// Channels 1 to 4 as bits 0 to 3: those muted, those alone heard.
extern "C" EMSCRIPTEN_KEEPALIVE void korb_listen(host::WebHost* host, int muted, int solo) {
  if (!host) return;
  inspect::Listening listening;
  for (int c = 0; c < 4; ++c) {
    listening.muted[size_t(c)] = (muted >> c) & 1;
    listening.solo[size_t(c)] = (solo >> c) & 1;
  }
  host->inspector().listen(listening);
}
