#include "host/window/audio_device.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "host/window/volume.h"

namespace host {

namespace {

constexpr int kBufferFrames = 1024;  // 23 ms at 44100 Hz

// Standard error sent to /dev/null for as long as it lives: the sound libraries below SDL
// (ALSA above all) print their own lines when there is no device, and the host says it once.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

AudioDevice::AudioDevice(AudioSource& source, int volume, bool use_device)
    : feed_{&source, volume} {
  if (use_device) {
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      subsystem_ = true;
      heard_ = open_output();
      if (!heard_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
      }
    } else {
      error_ = SDL_GetError();
    }
  } else {
    error_ = "KORB_NO_AUDIO is set";
  }
  if (heard_) return;
  // The dummy output pulls the card at the device's pace, so its timer and the music run.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  subsystem_ = true;
  const std::string reason = error_;
  if (!open_output()) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
  error_ = reason;
}

bool AudioDevice::open_output() {
  SDL_AudioSpec want{};
  want.freq = int(feed_.source->rate());
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = [](void* user, Uint8* stream, int bytes) {
    const Feed& feed = *static_cast<const Feed*>(user);
    auto* samples = reinterpret_cast<int16_t*>(stream);
    feed.source->render(samples, size_t(bytes) / 4);
    apply_volume(samples, size_t(bytes) / 2, feed.volume);
  };
  want.userdata = &feed_;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error_ = SDL_GetError();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

AudioDevice::~AudioDevice() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::set_paused(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace host
