/*
 * Plays a movie's sound through SDL's queueing interface, where a device_ of 0 means closed and
 * turns the other calls into no-ops.
 */
#include "platform/video/MovieAudio.h"

#include <SDL.h>

#include "platform/video/MovieDecoder.h"

namespace plat::video {

MovieAudio::~MovieAudio() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MovieAudio::Open() {
  if (device_ != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = AUDIO_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  // Without a callback SDL plays what is queued; without an obtained spec it converts to whatever
  // the hardware wants.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) {
    // The destructor skips a closed device, so the subsystem's count is balanced here.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

void MovieAudio::Queue(const std::vector<int16_t>& samples) {
  if (device_ == 0 || samples.empty()) return;
  SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof samples[0]));
}

void MovieAudio::Pause(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void MovieAudio::Clear() {
  if (device_ != 0) SDL_ClearQueuedAudio(device_);
}

}  // namespace plat::video
