#include "host/web/web_host.h"

#include <algorithm>

#include "host/common/frame_hash.h"
#include "host/common/text_dump.h"

namespace host {

WebHost::WebHost(const page::Options& options, pc::Console& console, AudioSource* audio)
    : options_(options), console_(console) {
  if (audio) audio_.emplace(*audio);
}

void WebHost::on_frame(const pc::FrameInfo& info, const pc::Frame& frame) {
  frames_ = info.number;
  last_frame_ns_ = info.time_ns;
  if (options_.hashes) page::frame_hash(info.number, frame_hash(frame));
  page::show(frame, info.number, info.time_ns);
  last_shown_ns_ = info.time_ns;
  // Keys typed while the show waited go in after this frame, as the recorder's --key-at.
  take_keys(info.number);
}

void WebHost::on_time(int64_t elapsed_ns) {
  if (elapsed_ns != last_frame_ns_) {
    take_keys(frames_);
    // During a delay the monitor goes on showing what the memory holds, at its refresh.
    const auto period = static_cast<int64_t>(console_.refresh_period_ns());
    if (!last_shown_ns_ || elapsed_ns - *last_shown_ns_ >= period) {
      page::show(console_.picture(), 0, elapsed_ns);
      last_shown_ns_ = elapsed_ns;
    }
  }
  if (audio_) {
    const uint32_t rate = audio_->rate();
    audio_->advance_to(elapsed_ns, [&](const int16_t* samples, size_t frames, uint64_t first) {
      page::audio(samples, frames, first, rate);
    });
  }
  page::wait(elapsed_ns);
}

void WebHost::on_stdout(std::string_view bytes) {
  page::output(bytes);
}

std::optional<int> WebHost::stop_request() {
  if (options_.max_frames > 0 && frames_ >= options_.max_frames) return 0;
  return std::nullopt;
}

void WebHost::finish() {
  const pc::Frame& screen = console_.picture();
  const auto text = console_.text_screen();
  page::final_screen(screen, text ? text_dump(*text) : std::string());
}

void WebHost::take_keys(uint64_t frame) {
  while (const auto key = keyboard_.next()) {
    console_.push_key(*key);
    page::key_taken(frame);
  }
}

}  // namespace host
