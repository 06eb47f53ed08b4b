/*
 * Decodes compressed wave data to 16-bit PCM with libavcodec behind calls modelled on the audio
 * compression manager. A caller asks for the PCM format, opens a stream with it, sizes a
 * destination, prepares a header, converts as often as needed, then unprepares and closes. Each
 * conversion cuts the source into packets, by block or by parser, and turns the decoded frames
 * into interleaved samples. PCM that does not fit waits in the stream and leads the next
 * conversion, so the calls on one stream must follow the order of the source.
 */
#include "platform/acm/Acm.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace plat {

namespace {

constexpr uint16_t WAVE_FORMAT_IEEE_FLOAT = 3;
constexpr uint64_t MAX_FRAMES_PER_SOURCE_BYTE = 64;

struct SourceFormat {
  WaveFormatEx header{};
  std::vector<uint8_t> extra;
};

// The wave format block: a header and at most cbSize extra bytes that are really there.
bool ParseSource(const uint8_t* source, uint32_t bytes, SourceFormat& out) {
  if (source == nullptr || bytes < sizeof(PcmWaveFormat)) {
    return false;
  }
  out.header = WaveFormatEx{};
  std::memcpy(&out.header, source, std::min<uint32_t>(bytes, sizeof(WaveFormatEx)));
  if (bytes < sizeof(WaveFormatEx)) {
    out.header.cbSize = 0;
  }
  const uint32_t extra = std::min<uint32_t>(out.header.cbSize, bytes - std::min<uint32_t>(bytes, sizeof(WaveFormatEx)));
  out.extra.assign(source + std::min<uint32_t>(bytes, sizeof(WaveFormatEx)),
                   source + std::min<uint32_t>(bytes, sizeof(WaveFormatEx)) + extra);
  const WaveFormatEx& h = out.header;
  return h.channels >= 1 && h.channels <= 8 && h.samplesPerSec >= 100 && h.samplesPerSec <= 200000 && h.blockAlign != 0;
}

// PCM and float share one tag across several sample widths, so bitsPerSample picks the codec;
// other tags are looked up in libavformat's RIFF table. AV_CODEC_ID_NONE then finds no decoder,
// which is how callers notice an unknown format.
AVCodecID CodecFor(const WaveFormatEx& f) {
  if (f.formatTag == WAVE_FORMAT_PCM) {
    switch (f.bitsPerSample) {
      case 8: return AV_CODEC_ID_PCM_U8;
      case 16: return AV_CODEC_ID_PCM_S16LE;
      case 24: return AV_CODEC_ID_PCM_S24LE;
      case 32: return AV_CODEC_ID_PCM_S32LE;
      default: return AV_CODEC_ID_NONE;
    }
  }
  if (f.formatTag == WAVE_FORMAT_IEEE_FLOAT) {
    return f.bitsPerSample == 64 ? AV_CODEC_ID_PCM_F64LE : AV_CODEC_ID_PCM_F32LE;
  }
  const AVCodecTag* const tags[] = {avformat_get_riff_audio_tags(), nullptr};
  return av_codec_get_id(tags, f.formatTag);
}

int16_t ToS16(float v) {
  // Full scale is 32768, one more than int16_t can hold: 1.0 is clamped to 32767, while -1.0 gives
  // exactly -32768.
  const float scaled = std::clamp(v * 32768.0f, -32768.0f, 32767.0f);
  return static_cast<int16_t>(std::lrint(scaled));
}

// One decoded sample of a channel as 16-bit PCM.
int16_t SampleOf(const AVFrame* frame, int channel, int index, int channels) {
  const auto fmt = static_cast<AVSampleFormat>(frame->format);
  const bool planar = av_sample_fmt_is_planar(fmt) != 0;
  const int plane = planar ? channel : 0;
  // Planar frames keep each channel in its own plane; packed ones interleave them in plane 0. For
  // packed stereo, channel 1 of sample 3 is at 3 * 2 + 1 = 7.
  const int at = planar ? index : index * channels + channel;
  const uint8_t* data = frame->extended_data[plane];
  switch (av_get_packed_sample_fmt(fmt)) {
    // Unsigned 8-bit is centred on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
    // Wider integers below keep their top 16 bits.
    case AV_SAMPLE_FMT_U8: return static_cast<int16_t>((data[at] - 128) * 256);
    case AV_SAMPLE_FMT_S16: return reinterpret_cast<const int16_t*>(data)[at];
    case AV_SAMPLE_FMT_S32: return static_cast<int16_t>(reinterpret_cast<const int32_t*>(data)[at] >> 16);
    case AV_SAMPLE_FMT_FLT: return ToS16(reinterpret_cast<const float*>(data)[at]);
    case AV_SAMPLE_FMT_DBL: return ToS16(static_cast<float>(reinterpret_cast<const double*>(data)[at]));
    case AV_SAMPLE_FMT_S64: return static_cast<int16_t>(reinterpret_cast<const int64_t*>(data)[at] >> 48);
    default: return 0;
  }
}

}  // namespace

// One open conversion. It owns its libav objects, and the destructor copes with those that were
// never allocated, so a failed Open needs no cleanup of its own.
struct AcmStream {
  SourceFormat source;
  WaveFormatEx destination{};
  AVCodecContext* context = nullptr;
  AVCodecParserContext* parser = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  // PCM decoded beyond the room of the last destination, handed out first by the next conversion.
  std::vector<uint8_t> carry;
  // Scratch buffers kept between calls to reuse their memory: decoded holds the PCM of the current
  // piece, padded the packet being sent.
  std::vector<uint8_t> decoded;
  std::vector<uint8_t> padded;

  ~AcmStream() {
    if (parser != nullptr) av_parser_close(parser);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
  }

  // Codecs such as ADPCM cannot work out their layout from the data alone, so the header's fields
  // and extra bytes must be in the context before avcodec_open2.
  bool Open() {
    const WaveFormatEx& f = source.header;
    const AVCodec* codec = avcodec_find_decoder(CodecFor(f));
    if (codec == nullptr) {
      return false;
    }
    context = avcodec_alloc_context3(codec);
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (context == nullptr || packet == nullptr || frame == nullptr) {
      return false;
    }
    av_channel_layout_default(&context->ch_layout, f.channels);
    context->sample_rate = static_cast<int>(f.samplesPerSec);
    context->block_align = f.blockAlign;
    context->bits_per_coded_sample = f.bitsPerSample;
    context->bit_rate = static_cast<int64_t>(f.avgBytesPerSec) * 8;
    context->codec_tag = f.formatTag;
    if (!source.extra.empty()) {
      // The context owns this memory and frees it with itself, so it has to come from av_mallocz;
      // the zeroed padding is there because decoders may read past the end.
      context->extradata = static_cast<uint8_t*>(av_mallocz(source.extra.size() + AV_INPUT_BUFFER_PADDING_SIZE));
      if (context->extradata == nullptr) {
        return false;
      }
      std::memcpy(context->extradata, source.extra.data(), source.extra.size());
      context->extradata_size = static_cast<int>(source.extra.size());
    }
    if (avcodec_open2(context, codec, nullptr) < 0) {
      return false;
    }
    // MP3's block size does not bound its frames: it is always split by the parser.
    if (f.blockAlign <= 1 || codec->id == AV_CODEC_ID_MP3) {
      // Stays null for a codec that has no parser; Decode then sends each piece as one packet.
      parser = av_parser_init(codec->id);
    }
    return true;
  }

  // Decodes one packet and appends its PCM to decoded. The decoder may read past a packet's end:
  // its bytes are copied into a buffer with the padding it needs, zero-filled.
  void DecodePacket(const uint8_t* data, int size) {
    padded.assign(static_cast<size_t>(size) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::memcpy(padded.data(), data, static_cast<size_t>(size));
    packet->data = padded.data();
    packet->size = size;
    const int sent = avcodec_send_packet(context, packet);
    // The packet only borrowed the bytes of padded, which the next call overwrites, so the pointer
    // is not left behind.
    packet->data = nullptr;
    packet->size = 0;
    // A packet the decoder refuses adds no PCM and is not reported; conversion goes on with the
    // next one.
    if (sent < 0) {
      return;
    }
    const int channels = destination.channels;
    // One packet may give no frame yet or several, so frames are taken until the decoder has none
    // left.
    while (avcodec_receive_frame(context, frame) == 0) {
      const int frameChannels = frame->ch_layout.nb_channels;
      const size_t at = decoded.size();
      decoded.resize(at + static_cast<size_t>(frame->nb_samples) * channels * 2);
      // Taken after the resize, which may move the buffer.
      auto* out = reinterpret_cast<int16_t*>(decoded.data() + at);
      for (int i = 0; i < frame->nb_samples; ++i) {
        // The output keeps the channel count agreed at opening even if a frame differs: a mono
        // frame in a stereo stream is written to both sides, and surplus frame channels are
        // dropped.
        for (int c = 0; c < channels; ++c) {
          *out++ = SampleOf(frame, std::min(c, frameChannels - 1), i, frameChannels);
        }
      }
      av_frame_unref(frame);
    }
  }

  // Decodes source bytes: whole blocks, or through the parser for unblocked formats and MP3.
  void Decode(const uint8_t* data, uint32_t size) {
    if (parser == nullptr) {
      DecodePacket(data, static_cast<int>(size));
      return;
    }
    while (size > 0) {
      uint8_t* out = nullptr;
      int outSize = 0;
      const int used = av_parser_parse2(parser, context, &out, &outSize, data, static_cast<int>(size),
                                        AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
      // Neither input consumed nor a frame produced means no progress, and going on would loop
      // forever. Zero consumed with a frame is still progress.
      if (used <= 0 && outSize == 0) {
        break;
      }
      if (outSize > 0) {
        DecodePacket(out, outSize);
      }
      data += used;
      size -= static_cast<uint32_t>(used);
    }
  }

  // At the end of the source: decodes the frame the parser still holds.
  void Flush() {
    if (parser == nullptr) {
      return;
    }
    uint8_t* out = nullptr;
    int outSize = 0;
    // Empty input tells the parser that the data has ended, so it releases a frame whose end it
    // could not see until then.
    av_parser_parse2(parser, context, &out, &outSize, nullptr, 0, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
    if (outSize > 0) {
      DecodePacket(out, outSize);
    }
  }
};

bool acmFormatSuggest(const uint8_t* source, uint32_t sourceBytes, WaveFormatEx* destination,
                      uint32_t destinationBytes, uint32_t flags) {
  SourceFormat parsed;
  if (destination == nullptr || destinationBytes < sizeof(PcmWaveFormat) || !ParseSource(source, sourceBytes, parsed)) {
    return false;
  }
  if ((flags & ACM_FORMATSUGGESTF_WFORMATTAG) != 0 && destination->formatTag != WAVE_FORMAT_PCM) {
    return false;
  }
  // ParseSource lets up to 8 channels through, but sound buffers take at most two.
  if (avcodec_find_decoder(CodecFor(parsed.header)) == nullptr || parsed.header.channels > 2) {
    return false;
  }
  WaveFormatEx out{};
  out.formatTag = WAVE_FORMAT_PCM;
  out.channels = parsed.header.channels;
  out.samplesPerSec = parsed.header.samplesPerSec;
  out.bitsPerSample = 16;
  // Two bytes per sample: stereo at 44100 gives a block of 4 and 176400 bytes per second.
  out.blockAlign = static_cast<uint16_t>(out.channels * 2);
  out.avgBytesPerSec = out.samplesPerSec * out.blockAlign;
  out.cbSize = 0;
  // A 16-byte destination gets everything but cbSize.
  std::memcpy(destination, &out, std::min<uint32_t>(destinationBytes, sizeof(out)));
  return true;
}

bool acmStreamOpen(HACMSTREAM* stream, const uint8_t* source, uint32_t sourceBytes, const WaveFormatEx* destination,
                   uint32_t /*flags*/) {
  if (stream == nullptr || destination == nullptr) {
    return false;
  }
  // Held by a unique_ptr until everything has succeeded, so each early return frees it and leaves
  // *stream untouched. Afterwards the caller owns the stream and ends it with acmStreamClose.
  auto opened = std::make_unique<AcmStream>();
  if (!ParseSource(source, sourceBytes, opened->source)) {
    return false;
  }
  const WaveFormatEx& d = *destination;
  const WaveFormatEx& s = opened->source.header;
  // Rate and channel count must equal the source's, since decoding neither resamples nor mixes.
  // The format from acmFormatSuggest passes.
  if (d.formatTag != WAVE_FORMAT_PCM || d.bitsPerSample != 16 || d.channels != s.channels ||
      d.samplesPerSec != s.samplesPerSec || d.blockAlign != d.channels * 2) {
    return false;
  }
  opened->destination = d;
  if (!opened->Open()) {
    return false;
  }
  *stream = opened.release();
  return true;
}

bool acmStreamSize(HACMSTREAM stream, uint32_t sourceBytes, uint32_t* destinationBytes, uint32_t flags) {
  if (stream == nullptr || destinationBytes == nullptr || flags != ACM_STREAMSIZEF_SOURCE) {
    return false;
  }
  const WaveFormatEx& s = stream->source.header;
  // Rounded up, because a partial last block may still decode: 1000 bytes in blocks of 512 count
  // as 2.
  const uint32_t blocks = (sourceBytes + s.blockAlign - 1) / s.blockAlign;
  AVCodecParameters* parameters = avcodec_parameters_alloc();
  if (parameters == nullptr || avcodec_parameters_from_context(parameters, stream->context) < 0) {
    avcodec_parameters_free(&parameters);
    return false;
  }
  // Frames the codec gives for one full block, or 0 or less when that is not fixed, which leads to
  // the estimate by rates.
  const int perBlock = av_get_audio_frame_duration2(parameters, s.blockAlign);
  avcodec_parameters_free(&parameters);
  uint64_t frames = 0;
  if (perBlock > 0 && s.blockAlign > 1 && stream->parser == nullptr) {
    frames = static_cast<uint64_t>(blocks) * static_cast<uint32_t>(perBlock);
  } else {
    // Unblocked formats: as many frames as the rates promise, with room to spare.
    frames = static_cast<uint64_t>(sourceBytes) * s.samplesPerSec / std::max<uint32_t>(s.avgBytesPerSec, 1) * 2 + 4608;
  }
  // No codec gives more frames a source byte than this; a format block whose rates promise more
  // (they are the file's word) must not size the destination.
  frames = std::min<uint64_t>(frames, static_cast<uint64_t>(sourceBytes) * MAX_FRAMES_PER_SOURCE_BYTE + 4608);
  // For 16000 bytes of MP3 at 16000 bytes per second, 44100 Hz stereo, the estimate is 44100 * 2 +
  // 4608 = 92808 frames. The cap of 1028608 does not bite, and the result is 371232 bytes.
  const uint64_t bytes = frames * stream->destination.blockAlign;
  if (bytes > 0x7FFFFFFF) {
    return false;
  }
  *destinationBytes = static_cast<uint32_t>(bytes);
  return true;
}

// Only marks the header as ready; acmStreamConvert refuses one without the mark, and preparing
// twice fails.
bool acmStreamPrepareHeader(HACMSTREAM stream, AcmStreamHeader* header, uint32_t /*flags*/) {
  if (stream == nullptr || header == nullptr || header->prepared || header->source == nullptr ||
      header->destination == nullptr) {
    return false;
  }
  header->prepared = true;
  return true;
}

// The caller must read both used lengths afterwards: a full destination can leave source bytes
// unconsumed, and these have to be passed again. Decoding errors do not make it return false.
bool acmStreamConvert(HACMSTREAM stream, AcmStreamHeader* header, uint32_t flags) {
  if (stream == nullptr || header == nullptr || !header->prepared) {
    return false;
  }
  header->sourceLengthUsed = 0;
  header->destinationLengthUsed = 0;
  uint32_t room = header->destinationLength;
  // Moves as much as fits to the destination and leaves the rest in from. With room for 1000 bytes
  // and 1500 waiting, 1000 go out and 500 stay.
  auto give = [&](std::vector<uint8_t>& from) {
    const uint32_t n = std::min<uint32_t>(room, static_cast<uint32_t>(from.size()));
    if (n == 0) {
      return;
    }
    std::memcpy(header->destination + header->destinationLengthUsed, from.data(), n);
    header->destinationLengthUsed += n;
    room -= n;
    from.erase(from.begin(), from.begin() + n);
  };
  // Older PCM goes first. If it fills the destination, the loop below does not run and no source
  // is used.
  give(stream->carry);
  const uint32_t blockAlign = stream->source.header.blockAlign;
  uint32_t usable = header->sourceLength;
  if ((flags & ACM_STREAMCONVERTF_BLOCKALIGN) != 0) {
    // 1300 bytes in blocks of 512 leave 1024 usable; the last 276 stay unused for the caller to
    // pass again.
    usable -= usable % blockAlign;
  }
  // Without a parser each block is its own packet, so the loop can stop between blocks once the
  // room is gone. A parser finds frame borders itself and takes everything at once.
  const uint32_t piece = stream->parser != nullptr ? usable : blockAlign;
  while (room > 0 && header->sourceLengthUsed < usable) {
    const uint32_t n = std::min(piece, usable - header->sourceLengthUsed);
    stream->decoded.clear();
    stream->Decode(header->source + header->sourceLengthUsed, n);
    header->sourceLengthUsed += n;
    give(stream->decoded);
    // Room left at the top of the loop means carry was emptied, so appending the surplus keeps the
    // PCM in order.
    stream->carry.insert(stream->carry.end(), stream->decoded.begin(), stream->decoded.end());
  }
  // Without block alignment the source is the stream's last piece.
  if ((flags & ACM_STREAMCONVERTF_BLOCKALIGN) == 0 && header->sourceLengthUsed == usable) {
    stream->decoded.clear();
    stream->Flush();
    give(stream->decoded);
    stream->carry.insert(stream->carry.end(), stream->decoded.begin(), stream->decoded.end());
  }
  return true;
}

bool acmStreamUnprepareHeader(HACMSTREAM stream, AcmStreamHeader* header, uint32_t /*flags*/) {
  if (stream == nullptr || header == nullptr || !header->prepared) {
    return false;
  }
  header->prepared = false;
  return true;
}

// Discards PCM still waiting in carry, so a caller that wants it must convert again before
// closing.
bool acmStreamClose(HACMSTREAM stream, uint32_t /*flags*/) {
  if (stream == nullptr) {
    return false;
  }
  delete stream;
  return true;
}

}  // namespace plat
