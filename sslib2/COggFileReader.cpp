/*
 * Decodes an Ogg Vorbis stream that fills one region of a larger file. The decoder library reaches
 * the file through the Region callbacks, which shift and limit positions so that the region looks
 * like a whole file. Open gives the library the region's address, and Read, Seek and Tell then
 * work on the decoder state. The file handle doubles as the open flag: qz_ov_clear leads to
 * RegionClose, which closes the handle.
 */
#include "sslib2/COggFileReader.h"

#include <algorithm>

size_t RegionRead(void* buffer, size_t itemSize, size_t itemCount, void* source) {
  auto* region = static_cast<FileRegion*>(source);
  const uint64_t end = static_cast<uint64_t>(region->base) + region->size;
  const uint64_t position = region->file.Position();
  if (position >= end || itemSize == 0) {
    return 0;
  }
  // Stops at the region's end even if the file goes on: with base 1000, size 500 and the file at
  // 1400, a request for 4096 bytes gives 100.
  const uint64_t wanted = std::min<uint64_t>(static_cast<uint64_t>(itemSize) * itemCount, end - position);
  uint32_t got = 0;
  region->file.Read(buffer, static_cast<uint32_t>(std::min<uint64_t>(wanted, 0x7FFFFFFF)), &got);
  return got;
}

int RegionSeek(void* source, ogg_int64 offset, int origin) {
  auto* region = static_cast<FileRegion*>(source);
  const int32_t distance = static_cast<int32_t>(static_cast<uint32_t>(offset));
  int64_t target = 0;
  switch (origin) {
    case 0:
      target = static_cast<int64_t>(region->base) + distance;
      break;
    case 1:
      target = static_cast<int64_t>(region->file.Position()) + distance;
      break;
    case 2:
      // The end is that of the region, not of the file: base 1000, size 500 and distance -100 give
      // file position 1400, which RegionTell reports as 400.
      target = static_cast<int64_t>(region->base) + region->size + distance;
      break;
    default:
      return -1;
  }
  if (target < 0 || !region->file.SetPosition(static_cast<uint64_t>(target))) {
    return -1;
  }
  return 0;
}

int RegionClose(void* source) {
  auto* region = static_cast<FileRegion*>(source);
  const bool closed = region->file.Close();
  region->base = 0;
  region->size = 0;
  return closed ? 0 : -1;
}

long RegionTell(void* source) {
  auto* region = static_cast<FileRegion*>(source);
  return static_cast<long>(static_cast<int64_t>(region->file.Position()) - region->base);
}

namespace sslib2 {

namespace {

const QzCallbacks REGION_CALLBACKS = {RegionRead, RegionSeek, RegionClose, RegionTell};

}  // namespace

COggFileReader::~COggFileReader() { Close(); }

bool COggFileReader::Open(FileRegion&& source) {
  const VorbisDecoderApi& api = VorbisDecoder();
  if (IsOpen() || api.qz_ov_open_callbacks == nullptr) {
    source.file.Close();
    return false;
  }
  // The region must be in its final place before the library gets its address.
  region = std::move(source);
  if (api.qz_ov_open_callbacks(&region, decoderState, nullptr, 0, REGION_CALLBACKS) < 0) {
    // After a failed open the library does not own the source, so the handle is closed here; from
    // a successful open on, qz_ov_clear does it through RegionClose.
    region.file.Close();
    region.base = 0;
    region.size = 0;
    return false;
  }
  if (api.qz_ov_seekable(decoderState) == 0) {
    api.qz_ov_clear(decoderState);
    return false;
  }
  const QzVorbisInfo* info = api.qz_ov_info(decoderState, -1);
  if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate < 100 || info->rate > 200000) {
    api.qz_ov_clear(decoderState);
    return false;
  }
  format.formatTag = plat::WAVE_FORMAT_PCM;
  format.channels = static_cast<uint16_t>(info->channels);
  format.samplesPerSec = static_cast<uint32_t>(info->rate);
  format.bitsPerSample = 16;
  // Read asks the decoder for 2 bytes per sample, so the format is fixed at 16 bits: 44100 Hz
  // stereo gives 4 bytes per frame and 176400 bytes per second.
  format.blockAlign = static_cast<uint16_t>(format.channels * 2);
  format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
  length = static_cast<uint32_t>(api.qz_ov_pcm_total(decoderState, -1));
  endFlag = 0;
  return true;
}

void COggFileReader::Close() {
  if (IsOpen()) {
    VorbisDecoder().qz_ov_clear(decoderState);
  }
}

bool COggFileReader::Read(void* destination, uint32_t bytes, uint32_t* delivered) {
  if (!IsOpen()) {
    return false;
  }
  auto* out = static_cast<char*>(destination);
  uint32_t done = 0;
  // One decoder call may give fewer bytes than asked for, so calls repeat until the request is
  // filled or nothing more comes.
  while (done < bytes) {
    const uint32_t wanted = std::min<uint32_t>(bytes - done, 0x7FFFFFFF);
    const long got = VorbisDecoder().qz_ov_read(decoderState, out + done, static_cast<int>(wanted), 0, 2, 1, nullptr);
    if (got <= 0) {
      // The end of the stream and a decoder error are handled alike: Read still gives true, and
      // the short count tells the caller. A request that ends exactly at the last byte leaves the
      // flag clear until the next Read.
      endFlag = 1;
      break;
    }
    done += static_cast<uint32_t>(got);
  }
  if (delivered != nullptr) {
    *delivered = done;
  }
  return true;
}

bool COggFileReader::Seek(uint32_t frame) {
  if (!IsOpen() || VorbisDecoder().qz_ov_pcm_seek(decoderState, frame) != 0) {
    return false;
  }
  // Without this, IsEOF would stay true after a rewind.
  endFlag = 0;
  return true;
}

uint32_t COggFileReader::Tell() {
  return IsOpen() ? static_cast<uint32_t>(VorbisDecoder().qz_ov_pcm_tell(decoderState)) : 0;
}

}  // namespace sslib2
