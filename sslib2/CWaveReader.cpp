/*
 * Gates a PCM format on tag, channels, sample width, block align and rate; 16-bit stereo, for
 * example, passes only with a block align of 4.
 */
#include "sslib2/CWaveReader.h"

namespace sslib2 {

bool IsUsablePcmFormat(const PCMWAVEFORMAT& format) {
  if (format.formatTag != plat::WAVE_FORMAT_PCM || (format.channels != 1 && format.channels != 2)) {
    return false;
  }
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) {
    return false;
  }
  return format.blockAlign == format.channels * format.bitsPerSample / 8 && format.samplesPerSec >= 100 &&
         format.samplesPerSec <= 200000;
}

}  // namespace sslib2
