/*
 * Streams compressed wave data as PCM. Open picks a PCM format and sizes both buffers, then Read
 * fills the source buffer from the file, has Convert decode it into the output buffer and copies
 * from there. ConsumeSource keeps undecoded source bytes for the next round. Positions and lengths
 * are given to callers in frames, while the fields count bytes except for length. Seek changes the
 * file position and the conversion stream together, as buffered data belongs to the old place.
 */
#include "sslib2/CAcmWavFileReader.h"

#include <algorithm>
#include <cstring>

namespace sslib2 {

namespace {

// The source chunk: the smallest multiple of the source block above 16383 bytes.
uint32_t ChunkSizeFor(uint32_t blockAlign) { return (16383 / blockAlign + 1) * blockAlign; }

}  // namespace

CAcmWavFileReader::CAcmWavFileReader() { outputFormat.formatTag = plat::WAVE_FORMAT_PCM; }

CAcmWavFileReader::~CAcmWavFileReader() { Close(); }

const plat::WaveFormatEx& CAcmWavFileReader::SourceFormat() const {
  return *reinterpret_cast<const plat::WaveFormatEx*>(sourceFormat.data());
}

bool CAcmWavFileReader::Open(CFileHandle&& handle, const uint8_t* storedFormat, uint32_t formatBytes,
                             uint32_t start, uint32_t size) {
  // A reader already in use refuses the new handle and closes it; the sound it is reading goes on
  // unchanged.
  if (IsOpen()) {
    handle.Close();
    return false;
  }
  file = std::move(handle);
  if (storedFormat == nullptr || formatBytes < sizeof(PCMWAVEFORMAT)) {
    file.Close();
    return false;
  }
  // The whole wave format is read below; its block align and rates divide.
  sourceFormat.assign(std::max<uint32_t>(formatBytes, sizeof(plat::WaveFormatEx)), 0);
  // When fewer bytes are stored than the full structure has, the rest read as 0.
  std::memcpy(sourceFormat.data(), storedFormat, formatBytes);
  const plat::WaveFormatEx& source = SourceFormat();
  if (source.blockAlign == 0 || source.avgBytesPerSec == 0 || source.samplesPerSec == 0) {
    file.Close();
    return false;
  }
  outputFormat = plat::WaveFormatEx{};
  outputFormat.formatTag = plat::WAVE_FORMAT_PCM;
  // Only the format tag is prescribed; the compression manager chooses the PCM rate, channels and
  // sample size.
  if (!plat::acmFormatSuggest(sourceFormat.data(), formatBytes, &outputFormat, sizeof(outputFormat),
                              plat::ACM_FORMATSUGGESTF_WFORMATTAG)) {
    file.Close();
    return false;
  }
  dataStart = start;
  dataSize = size;
  remaining = size;
  if (!plat::acmStreamOpen(&stream, sourceFormat.data(), formatBytes, &outputFormat, 0)) {
    file.Close();
    return false;
  }
  streamOpen = 1;
  // For a block of 36 bytes, 16383 / 36 is 455, so the chunk is 456 * 36 = 16416 bytes.
  sourceChunkSize = ChunkSizeFor(source.blockAlign);
  // Asks how much PCM a full source chunk can yield. Convert never passes more than one chunk, so
  // this size serves every conversion.
  if (!plat::acmStreamSize(stream, sourceChunkSize, &outputBufferSize, plat::ACM_STREAMSIZEF_SOURCE)) {
    plat::acmStreamClose(stream, 0);
    stream = nullptr;
    streamOpen = 0;
    file.Close();
    return false;
  }
  sourceBuffer.assign(sourceChunkSize, 0);
  outputBuffer.assign(outputBufferSize, 0);
  sourceFill = 0;
  outputReadPosition = 0;
  outputAvailable = 0;
  // An estimate in frames from the average byte rate: 160000 bytes at 16000 per second and 44100
  // Hz give 441000. The product needs 64 bits.
  length = static_cast<uint32_t>(static_cast<uint64_t>(dataSize) * source.samplesPerSec / source.avgBytesPerSec);
  outputPosition = 0;
  endFlag = 0;
  return true;
}

// Each step has its own check, so closing a reader that is not open does nothing.
void CAcmWavFileReader::Close() {
  if (streamOpen) {
    plat::acmStreamClose(stream, 0);
    stream = nullptr;
    streamOpen = 0;
  }
  if (file.IsValid()) {
    file.Close();
  }
}

bool CAcmWavFileReader::Read(void* destination, uint32_t bytes, uint32_t* delivered) {
  if (!IsOpen()) {
    return false;
  }
  auto* out = static_cast<uint8_t*>(destination);
  uint32_t wanted = bytes;
  uint32_t done = 0;
  while (wanted > 0) {
    if (outputAvailable == 0) {
      // Fills the space behind the bytes left from the last conversion, but never reads beyond
      // this sound's region of the file.
      const uint32_t room = std::min(sourceChunkSize - sourceFill, remaining);
      uint32_t got = 0;
      if (room > 0) {
        file.Read(sourceBuffer.data() + sourceFill, room, &got);
      }
      sourceFill += got;
      remaining -= got;
      // Runs even when the file gave nothing, because leftover source bytes may still yield
      // output.
      Convert();
      if (outputAvailable == 0) {
        break;
      }
    }
    const uint32_t n = std::min(outputAvailable, wanted);
    std::memcpy(out + done, outputBuffer.data() + outputReadPosition, n);
    outputReadPosition += n;
    outputAvailable -= n;
    outputPosition += n;
    done += n;
    wanted -= n;
  }
  if (delivered != nullptr) {
    *delivered = done;
  }
  // The end is flagged on a short read and also when an exact read used up the last byte. Read
  // still returns true then, so callers must look at delivered or IsEOF.
  if (done < bytes || (remaining == 0 && sourceFill == 0 && outputAvailable == 0)) {
    endFlag = 1;
  }
  return true;
}

bool CAcmWavFileReader::Convert() {
  if (sourceFill == 0) {
    return false;
  }
  plat::AcmStreamHeader header;
  header.source = sourceBuffer.data();
  header.sourceLength = sourceFill;
  header.destination = outputBuffer.data();
  header.destinationLength = outputBufferSize;
  if (!plat::acmStreamPrepareHeader(stream, &header, 0)) {
    return false;
  }
  // A full chunk is converted in whole blocks and its tail waits for the next fill. A partly
  // filled one, as at the end of the data, is converted without that restriction.
  const uint32_t flags = sourceFill == sourceChunkSize ? plat::ACM_STREAMCONVERTF_BLOCKALIGN : 0;
  bool produced = false;
  if (plat::acmStreamConvert(stream, &header, flags) && header.destinationLengthUsed > 0) {
    // Output is written from the start of the buffer, which loses nothing because Read converts
    // only when no output is left.
    outputAvailable = header.destinationLengthUsed;
    outputReadPosition = 0;
    ConsumeSource(header.sourceLengthUsed);
    produced = true;
  }
  plat::acmStreamUnprepareHeader(stream, &header, 0);
  return produced;
}

void CAcmWavFileReader::ConsumeSource(uint32_t bytes) {
  if (bytes >= sourceFill) {
    sourceFill = 0;
    return;
  }
  // The ranges can overlap, hence memmove. If 16000 of 16384 bytes were used, the last 384 move to
  // the front and the next fill goes behind them.
  std::memmove(sourceBuffer.data(), sourceBuffer.data() + bytes, sourceFill - bytes);
  sourceFill -= bytes;
}

bool CAcmWavFileReader::Seek(uint32_t frame) {
  if (!IsOpen() || frame > GetLength()) {
    return false;
  }
  // Decoding at a new place needs a stream without state from the old one. It is opened first, so
  // if that fails the current stream stays in use.
  plat::HACMSTREAM fresh = nullptr;
  if (!plat::acmStreamOpen(&fresh, sourceFormat.data(), static_cast<uint32_t>(sourceFormat.size()), &outputFormat,
                           plat::ACM_STREAMOPENF_NONREALTIME)) {
    return false;
  }
  const plat::WaveFormatEx& source = SourceFormat();
  uint32_t offset = static_cast<uint32_t>(static_cast<uint64_t>(frame) * source.avgBytesPerSec / source.samplesPerSec);
  // Compressed data can be entered only at a block start. With 1024-byte blocks, offset 16000
  // becomes 15360; the next line caps it at the end of the last whole block.
  offset -= offset % source.blockAlign;
  offset = std::min(offset, dataSize - dataSize % source.blockAlign);
  if (!file.SetPosition(static_cast<uint64_t>(dataStart) + offset)) {
    plat::acmStreamClose(fresh, 0);
    return false;
  }
  remaining = dataSize - offset;
  outputPosition = frame * outputFormat.blockAlign;
  endFlag = 0;
  sourceFill = 0;
  outputReadPosition = 0;
  outputAvailable = 0;
  // The old stream is given up only after the file position has been set.
  plat::acmStreamClose(stream, 0);
  stream = fresh;
  return true;
}

// Converts delivered PCM bytes to frames; the zero check covers a reader with no output format
// yet.
uint32_t CAcmWavFileReader::Tell() {
  return outputFormat.blockAlign != 0 ? outputPosition / outputFormat.blockAlign : 0;
}

PCMWAVEFORMAT CAcmWavFileReader::GetFormat() const {
  PCMWAVEFORMAT format;
  // PCMWAVEFORMAT matches the leading fields of the wave format structure, so copying its size is
  // enough.
  std::memcpy(&format, &outputFormat, sizeof(format));
  return format;
}

}  // namespace sslib2
