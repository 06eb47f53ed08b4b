#pragma once
// Inside the movie graph: the video stream of a movie file, decoded picture by picture into BGRA
// pixels (0xAARRGGBB words, rows top first) with their times from the start of the stream, and
// the sound track that comes with it as 16-bit stereo samples at AUDIO_RATE.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat::video {

struct Picture {
  std::vector<uint32_t> pixels;  // width x height
  int64_t time = 0;              // 100-nanosecond units from the first picture
  int64_t duration = 0;
};

constexpr int AUDIO_RATE = 44100;

class MovieDecoder {
 public:
  MovieDecoder();
  ~MovieDecoder();
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  // Opens a file and decodes its first picture; false when it has no video stream that decodes.
  bool Open(const std::string& path);
  uint32_t Width() const;
  uint32_t Height() const;
  // Length of the stream (100 ns), 0 when unknown.
  int64_t Duration() const;
  // The next picture; false at the end of the stream (or when the rest cannot be read).
  bool Next(Picture& out);
  // Makes the next picture the first one shown at or after the time; false when the file cannot
  // be read again. Sound from before the time is dropped.
  bool Seek(int64_t time);
  // Whether the file has a sound track that decodes.
  bool HasAudio() const;
  // Moves the samples (interleaved left, right) decoded so far into out, replacing its contents.
  void TakeAudio(std::vector<int16_t>& out);
  // Stops decoding the sound track of the open file (nothing would play it); what was decoded and
  // not taken is freed.
  void DropAudio();

  // The FFmpeg side, inside the decoder's source.
  struct State;

 private:
  bool OpenState(const std::string& path);
  bool Decode(Picture& out);
  std::unique_ptr<State> state_;
  std::string path_;
  Picture pending_;
  bool hasPending_ = false;
  bool soundWanted_ = true;
};

}  // namespace plat::video
