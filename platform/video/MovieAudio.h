#pragma once
// Inside the movie graph: the sound output of a movie, an audio device of its own to which the
// streaming thread queues the samples as they are decoded.
#include <cstdint>
#include <vector>

namespace plat::video {

class MovieAudio {
 public:
  MovieAudio() = default;
  ~MovieAudio();
  MovieAudio(const MovieAudio&) = delete;
  MovieAudio& operator=(const MovieAudio&) = delete;

  // Opens the default output, paused; false when there is none (the movie then plays silently).
  bool Open();
  // Interleaved 16-bit stereo samples at the decoder's rate, played after those already queued.
  void Queue(const std::vector<int16_t>& samples);
  void Pause(bool paused);
  // Drops what is queued and not yet played.
  void Clear();

 private:
  uint32_t device_ = 0;
};

}  // namespace plat::video
