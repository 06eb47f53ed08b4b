#pragma once
// Conversion of compressed wave data to PCM, shaped after the audio compression manager. The source
// format block (a wave format and its extra bytes) selects and configures the decoder by its format tag.
#include <cstdint>

#include "platform/audio/Audio.h"

namespace plat {

struct AcmStream;
using HACMSTREAM = AcmStream*;

constexpr uint32_t ACM_FORMATSUGGESTF_WFORMATTAG = 0x00010000;
constexpr uint32_t ACM_STREAMOPENF_NONREALTIME = 0x00000004;
constexpr uint32_t ACM_STREAMSIZEF_SOURCE = 0x00000000;
constexpr uint32_t ACM_STREAMCONVERTF_BLOCKALIGN = 0x00000004;

// ACMSTREAMHEADER: the source bytes to convert and the room for the PCM they give.
struct AcmStreamHeader {
  const uint8_t* source = nullptr;
  uint32_t sourceLength = 0;
  uint32_t sourceLengthUsed = 0;
  uint8_t* destination = nullptr;
  uint32_t destinationLength = 0;
  uint32_t destinationLengthUsed = 0;
  bool prepared = false;
};

// The PCM format a source decodes to: tag 1, the source's channels and rate, 16 bits. With
// ACM_FORMATSUGGESTF_WFORMATTAG the destination's tag must be preset to WAVE_FORMAT_PCM.
// False when no decoder handles the source's format tag.
bool acmFormatSuggest(const uint8_t* source, uint32_t sourceBytes, WaveFormatEx* destination,
                      uint32_t destinationBytes, uint32_t flags);
bool acmStreamOpen(HACMSTREAM* stream, const uint8_t* source, uint32_t sourceBytes,
                   const WaveFormatEx* destination, uint32_t flags);
// Destination bytes needed for sourceBytes of source data (ACM_STREAMSIZEF_SOURCE).
bool acmStreamSize(HACMSTREAM stream, uint32_t sourceBytes, uint32_t* destinationBytes, uint32_t flags);
bool acmStreamPrepareHeader(HACMSTREAM stream, AcmStreamHeader* header, uint32_t flags);
// With ACM_STREAMCONVERTF_BLOCKALIGN only whole source blocks are converted; without it the rest too.
bool acmStreamConvert(HACMSTREAM stream, AcmStreamHeader* header, uint32_t flags);
bool acmStreamUnprepareHeader(HACMSTREAM stream, AcmStreamHeader* header, uint32_t flags);
bool acmStreamClose(HACMSTREAM stream, uint32_t flags);

}  // namespace plat
