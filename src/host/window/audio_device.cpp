#include "host/window/audio_device.h"

#include <SDL.h>

namespace host {

namespace {

constexpr int kBufferFrames = 1024;  // 23 ms at 44100 Hz

void fill(void* source, Uint8* stream, int bytes) {
  static_cast<AudioSource*>(source)->render(reinterpret_cast<int16_t*>(stream), size_t(bytes) / 4);
}

}  // namespace

AudioDevice::AudioDevice(AudioSource& source) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = SDL_GetError();
    return;
  }
  SDL_AudioSpec want{};
  want.freq = int(source.rate());
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = fill;
  want.userdata = &source;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error_ = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace host
