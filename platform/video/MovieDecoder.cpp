/*
 * Decodes a movie file with FFmpeg into BGRA pictures and 16-bit stereo sound. One reader feeds
 * both: Decode reads packets until the video decoder yields a picture, and sound packets met on
 * the way pile up in the State until TakeAudio collects them. Open and Seek decode one picture
 * ahead into pending_, which Next hands out first. Nothing here locks, so calls must not overlap.
 */
#include "platform/video/MovieDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace plat::video {
namespace {

// Larger pictures are refused: no texture could show them.
constexpr int MAX_SIDE = 4096;
// Target time base for av_rescale_q: a stamp of 90000 in a 1/90000 stream becomes 10000000, one
// second.
constexpr AVRational HUNDRED_NS = {1, 10000000};

}  // namespace

struct MovieDecoder::State {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  int64_t startTime = 0;    // stream time base
  int64_t frameLength = 0;  // 100 ns
  int64_t lastTime = -1;    // 100 ns
  int width = 0, height = 0;
  bool flushed = false;     // the end of the file was sent to the decoder

  // The sound track, when there is one that decodes.
  int audioStream = -1;
  AVCodecContext* audioCodec = nullptr;
  SwrContext* resampler = nullptr;
  AVFrame* audioFrame = nullptr;
  std::vector<int16_t> audio;  // decoded, not yet taken
  int64_t audioFrom = 0;       // 100 ns; sound before it is dropped

  // Also runs for a State that was only partly opened; these functions accept null pointers, so
  // OpenState can return early at each step.
  ~State() {
    swr_free(&resampler);
    av_frame_free(&audioFrame);
    avcodec_free_context(&audioCodec);
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
};

namespace {

// Opens the file's sound track for decoding into 16-bit stereo; without one that decodes the movie
// is silent.
void OpenAudio(MovieDecoder::State& s) {
  const AVCodec* decoder = nullptr;
  // Passing the video stream makes FFmpeg prefer a sound track that belongs with it.
  const int stream = av_find_best_stream(s.format, AVMEDIA_TYPE_AUDIO, -1, s.stream, &decoder, 0);
  if (stream < 0 || !decoder) return;
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  SwrContext* resampler = nullptr;
  AVFrame* frame = av_frame_alloc();
  if (!codec || !frame || avcodec_parameters_to_context(codec, s.format->streams[stream]->codecpar) < 0 ||
      avcodec_open2(codec, decoder, nullptr) < 0 ||
      swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, AUDIO_RATE, &codec->ch_layout, codec->sample_fmt,
                          codec->sample_rate, 0, nullptr) < 0 ||
      swr_init(resampler) < 0) {
    swr_free(&resampler);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    return;
  }
  // Handed over only after every step succeeded, so a non-null audioCodec means that the resampler
  // and the frame exist too.
  s.audioStream = stream;
  s.audioCodec = codec;
  s.resampler = resampler;
  s.audioFrame = frame;
}

void CloseAudio(MovieDecoder::State& s) {
  swr_free(&s.resampler);
  av_frame_free(&s.audioFrame);
  avcodec_free_context(&s.audioCodec);
  s.audioStream = -1;
  // Swapping with an empty vector frees the memory, which clear() would keep.
  std::vector<int16_t>().swap(s.audio);
}

// Sends the packet (null: the end of the file) to the sound decoder and keeps what comes out.
void DecodeAudio(MovieDecoder::State& s, const AVPacket* packet) {
  if (avcodec_send_packet(s.audioCodec, packet) < 0 && packet) return;  // a damaged packet is skipped
  const AVStream* stream = s.format->streams[s.audioStream];
  // Taking out everything that is ready leaves the decoder able to accept the next packet.
  while (avcodec_receive_frame(s.audioCodec, s.audioFrame) == 0) {
    const int64_t stamp = s.audioFrame->best_effort_timestamp;
    // A frame is kept or dropped whole, judged by its start; one without a time stamp is kept.
    const bool early = stamp != AV_NOPTS_VALUE &&
                       av_rescale_q(stamp - s.startTime, stream->time_base, HUNDRED_NS) < s.audioFrom;
    // An upper bound in samples per channel, so the buffer grows by twice that and is then cut to
    // what was made. With 1000 values stored, room for 1100 and 1024 made, it grows to 3200 and
    // shrinks to 3048.
    const int room = swr_get_out_samples(s.resampler, s.audioFrame->nb_samples);
    if (!early && room > 0) {
      const size_t used = s.audio.size();
      s.audio.resize(used + static_cast<size_t>(room) * 2);
      uint8_t* out[1] = {reinterpret_cast<uint8_t*>(s.audio.data() + used)};
      const int made = swr_convert(s.resampler, out, room, const_cast<const uint8_t**>(s.audioFrame->extended_data),
                                   s.audioFrame->nb_samples);
      s.audio.resize(used + static_cast<size_t>(made > 0 ? made : 0) * 2);
    }
    av_frame_unref(s.audioFrame);
  }
}

}  // namespace

// Defined here, not in the header, because the unique_ptr needs the complete State to delete it.
MovieDecoder::MovieDecoder() = default;
MovieDecoder::~MovieDecoder() = default;

bool MovieDecoder::OpenState(const std::string& path) {
  auto s = std::make_unique<State>();
  if (avformat_open_input(&s->format, path.c_str(), nullptr, nullptr) < 0) return false;
  if (avformat_find_stream_info(s->format, nullptr) < 0) return false;
  const AVCodec* decoder = nullptr;
  s->stream = av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (s->stream < 0 || !decoder) return false;
  AVStream* stream = s->format->streams[s->stream];
  s->codec = avcodec_alloc_context3(decoder);
  if (!s->codec || avcodec_parameters_to_context(s->codec, stream->codecpar) < 0) return false;
  if (avcodec_open2(s->codec, decoder, nullptr) < 0) return false;
  s->width = s->codec->width;
  s->height = s->codec->height;
  if (s->width <= 0 || s->height <= 0 || s->width > MAX_SIDE || s->height > MAX_SIDE) return false;
  s->startTime = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  const AVRational rate = av_guess_frame_rate(s->format, stream, nullptr);
  // The frame length is the inverse of the rate: 25 pictures a second give 400000, and 30 give
  // 333333. Without a usable rate 40 ms is assumed.
  s->frameLength = rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), HUNDRED_NS) : 400000;
  s->packet = av_packet_alloc();
  s->frame = av_frame_alloc();
  if (!s->packet || !s->frame) return false;
  // The wish is kept outside the State, so a sound track dropped by DropAudio stays off when Seek
  // opens the file again.
  if (soundWanted_) OpenAudio(*s);
  state_ = std::move(s);
  return true;
}

bool MovieDecoder::Open(const std::string& path) {
  // Kept for Seek, which may have to open the file again.
  path_ = path;
  soundWanted_ = true;
  hasPending_ = false;
  state_.reset();
  if (!OpenState(path)) {
    state_.reset();
    return false;
  }
  // Decoding a picture now makes a file whose codec opens but yields nothing fail here, not during
  // playback.
  if (!Decode(pending_)) {
    state_.reset();
    return false;
  }
  hasPending_ = true;
  return true;
}

uint32_t MovieDecoder::Width() const { return state_ ? static_cast<uint32_t>(state_->width) : 0; }
uint32_t MovieDecoder::Height() const { return state_ ? static_cast<uint32_t>(state_->height) : 0; }

int64_t MovieDecoder::Duration() const {
  if (!state_) return 0;
  const AVStream* stream = state_->format->streams[state_->stream];
  // The stream's own length is preferred; the container's, in microseconds, is the fallback.
  if (stream->duration != AV_NOPTS_VALUE) return av_rescale_q(stream->duration, stream->time_base, HUNDRED_NS);
  if (state_->format->duration != AV_NOPTS_VALUE)
    return av_rescale_q(state_->format->duration, AV_TIME_BASE_Q, HUNDRED_NS);
  return 0;
}

// Needs an open state_. The decoder is asked for a picture first and gets one more video packet
// each time it wants input, since it may hold several before giving a picture out.
bool MovieDecoder::Decode(Picture& out) {
  State& s = *state_;
  for (;;) {
    const int got = avcodec_receive_frame(s.codec, s.frame);
    if (got == 0) break;
    if (got != AVERROR(EAGAIN)) return false;  // the end, or a decoder failure
    // With the end already sent there is nothing more to feed, and going on would loop.
    if (s.flushed) return false;
    for (;;) {
      if (av_read_frame(s.format, s.packet) < 0) {
        // A null packet makes the decoder give out the pictures it still holds back; the outer
        // loop collects them before the end is reported. A read error is treated like the end of
        // the file.
        avcodec_send_packet(s.codec, nullptr);
        if (s.audioCodec) DecodeAudio(s, nullptr);
        s.flushed = true;
        break;
      }
      const bool ours = s.packet->stream_index == s.stream;
      // A damaged packet is skipped; the decoder goes on with the next one.
      if (ours) avcodec_send_packet(s.codec, s.packet);
      if (s.audioCodec && s.packet->stream_index == s.audioStream) DecodeAudio(s, s.packet);
      av_packet_unref(s.packet);
      if (ours) break;
    }
  }
  if (s.frame->width != s.width || s.frame->height != s.height) {
    av_frame_unref(s.frame);
    return false;  // a size change in the middle of the stream is not followed
  }
  const AVStream* stream = s.format->streams[s.stream];
  const int64_t stamp = s.frame->best_effort_timestamp;
  // Times count from the stream's start: in a 1/90000 stream starting at 9000, stamp 12600 is 3600
  // ticks, or 400000. A picture without a stamp follows the previous one by a frame length.
  int64_t time = stamp == AV_NOPTS_VALUE ? s.lastTime + s.frameLength
                                         : av_rescale_q(stamp - s.startTime, stream->time_base, HUNDRED_NS);
  if (time < 0) time = 0;
  s.lastTime = time;
  // The scaler is reused until the pixel format changes. Source and target have the same size, so
  // only the format is converted.
  s.scaler = sws_getCachedContext(s.scaler, s.width, s.height, static_cast<AVPixelFormat>(s.frame->format), s.width,
                                  s.height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
  if (!s.scaler) {
    av_frame_unref(s.frame);
    return false;
  }
  out.pixels.assign(static_cast<size_t>(s.width) * static_cast<size_t>(s.height), 0xFF000000u);
  uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(out.pixels.data()), nullptr, nullptr, nullptr};
  // Four bytes a pixel with no padding, matching the width x height words allocated above.
  int pitches[4] = {s.width * 4, 0, 0, 0};
  sws_scale(s.scaler, s.frame->data, s.frame->linesize, 0, s.height, planes, pitches);
  av_frame_unref(s.frame);
  out.time = time;
  out.duration = s.frameLength;
  return true;
}

bool MovieDecoder::Next(Picture& out) {
  if (hasPending_) {
    hasPending_ = false;
    out = std::move(pending_);
    return true;
  }
  return state_ && Decode(out);
}

bool MovieDecoder::Seek(int64_t time) {
  hasPending_ = false;
  bool sought = false;
  if (state_) {
    State& s = *state_;
    const AVStream* stream = s.format->streams[s.stream];
    const int64_t target = s.startTime + av_rescale_q(time, HUNDRED_NS, stream->time_base);
    // Lands on a key frame at or before the target, as later pictures may depend on it; the loop
    // below decodes forward from there.
    if (av_seek_frame(s.format, s.stream, target, AVSEEK_FLAG_BACKWARD) >= 0) {
      // Both decoders still hold data from the old position, and after the end of the file they
      // take no packets until flushed.
      avcodec_flush_buffers(s.codec);
      if (s.audioCodec) avcodec_flush_buffers(s.audioCodec);
      s.flushed = false;
      s.lastTime = -1;
      sought = true;
    }
  }
  // Where the container cannot seek, the file is read again from its start.
  if (!sought) {
    state_.reset();
    if (!OpenState(path_)) {
      state_.reset();
      return false;
    }
  }
  state_->audio.clear();
  // Set before the loop below, which also decodes the sound between the key frame and the target.
  state_->audioFrom = time;
  Picture picture;
  while (Decode(picture)) {
    // Takes the first picture whose midpoint is not before the time. With a duration of 400000 and
    // a time of 1000000, the picture at 400000 (midpoint 600000) is dropped and the one at 800000
    // (midpoint 1000000) is taken.
    if (picture.time + picture.duration / 2 >= time) {
      pending_ = std::move(picture);
      hasPending_ = true;
      return true;
    }
  }
  return true;  // past the end: the next picture is the end of the stream
}

bool MovieDecoder::HasAudio() const { return state_ && state_->audioCodec; }

void MovieDecoder::DropAudio() {
  soundWanted_ = false;
  if (state_) CloseAudio(*state_);
}

void MovieDecoder::TakeAudio(std::vector<int16_t>& out) {
  out.clear();
  // The caller's emptied buffer goes back to the State, so its memory is used again for the next
  // samples.
  if (state_) out.swap(state_->audio);
}

}  // namespace plat::video
