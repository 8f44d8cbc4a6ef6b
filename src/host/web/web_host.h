// The browser host: hands the page each composed picture with its virtual time, the sound
// card's output rendered in step with the virtual clock, and the keys typed; the page paces
// the show by its audio clock (or, without sound, by its own clock) and presents it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/common/audio_source.h"
#include "host/common/lockstep_audio.h"
#include "host/web/keyboard.h"
#include "host/web/page.h"
#include "pc/host.h"

namespace host {

class WebHost final : public pc::Host {
 public:
  // audio is the sound card's output, or nullptr for a program without sound.
  WebHost(const page::Options& options, pc::Console& console, AudioSource* audio);

  void on_frame(const pc::FrameInfo& info, const pc::Frame& frame) override;
  void on_time(int64_t elapsed_ns) override;
  void on_stdout(std::string_view bytes) override;
  std::optional<int> stop_request() override;

  // Once the program ended: hands the page the screen as it stands.
  void finish();

 private:
  void take_keys(uint64_t frame);

  page::Options options_;
  pc::Console& console_;
  std::optional<LockstepAudio> audio_;  // nothing for a program without sound
  Keyboard keyboard_;
  uint64_t frames_ = 0;
  std::optional<int64_t> last_frame_ns_;  // virtual time of the last retrace
  std::optional<int64_t> last_shown_ns_;  // of the last picture handed to the page
};

}  // namespace host
