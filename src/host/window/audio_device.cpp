#include "host/window/audio_device.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

namespace host {

namespace {

// What the device takes from the queue at a time: 12 ms at 44100 Hz. Small, so that the
// queue it leaves is steady.
constexpr int kDeviceFrames = 512;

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

AudioDevice::AudioDevice(bool use_device, std::function<void(const std::string&)> unheard)
    : use_device_(use_device), unheard_(std::move(unheard)) {}

AudioDevice::~AudioDevice() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string AudioDevice::open(uint32_t rate) {
  if (!use_device_) return "KORB_NO_AUDIO is set";
  const QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = int(rate);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kDeviceFrames;
  want.callback = nullptr;  // the queue: SDL plays what the window queued, silence when none
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) {
    std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    return error;
  }
  SDL_PauseAudioDevice(device_, 0);
  return {};
}

bool AudioDevice::queue(const int16_t* samples, size_t frames, uint32_t rate) {
  if (!tried_) {
    tried_ = true;
    if (const std::string error = open(rate); !error.empty()) unheard_(error);
  }
  if (device_ == 0) return false;
  if (frames > 0) SDL_QueueAudio(device_, samples, Uint32(frames * 4));
  return true;
}

size_t AudioDevice::queued_frames() const {
  return device_ == 0 ? 0 : SDL_GetQueuedAudioSize(device_) / 4;
}

void AudioDevice::set_paused(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace host
