#pragma once
// The binding of the decoder library, loaded once by name at run time.
#include <cstdint>

#include "sslib2/OggVorbisApi.h"

// The bytes reserved for the library's decoder object.
constexpr uint32_t VORBIS_STATE_BYTES = 960;

// 0 loaded (also when it already was), 1 the library cannot be loaded, 2 an entry point is missing,
// 3 the decoder object is larger than VORBIS_STATE_BYTES. A null name loads "qzvorbis.dll".
int32_t LoadVorbisDecoder(const char* libraryName = nullptr);
// Forgets the entry points and frees the library (the failure paths of LoadVorbisDecoder).
void UnloadVorbisDecoder();

// The bound entry points, valid after LoadVorbisDecoder gave 0.
struct VorbisDecoderApi {
  QzQuerySizeofFn Query_sizeof_OggVorbis_File;
  QzClearFn qz_ov_clear;
  QzOpenCallbacksFn qz_ov_open_callbacks;
  QzOpenCallbacksFn qz_ov_test_callbacks;
  QzTestOpenFn qz_ov_test_open;
  QzLongIntFn qz_ov_bitrate;
  QzLongFn qz_ov_bitrate_instant;
  QzLongFn qz_ov_streams;
  QzLongFn qz_ov_seekable;
  QzLongIntFn qz_ov_serialnumber;
  QzInt64IntFn qz_ov_raw_total;
  QzInt64IntFn qz_ov_pcm_total;
  QzDoubleIntFn qz_ov_time_total;
  QzSeekFn qz_ov_raw_seek;
  QzSeekFn qz_ov_pcm_seek;
  QzSeekFn qz_ov_pcm_seek_page;
  QzTimeSeekFn qz_ov_time_seek;
  QzTimeSeekFn qz_ov_time_seek_page;
  QzSeekFn qz_ov_raw_seek_lap;
  QzSeekFn qz_ov_pcm_seek_lap;
  QzSeekFn qz_ov_pcm_seek_page_lap;
  QzTimeSeekFn qz_ov_time_seek_lap;
  QzTimeSeekFn qz_ov_time_seek_page_lap;
  QzTellFn qz_ov_raw_tell;
  QzTellFn qz_ov_pcm_tell;
  QzTimeTellFn qz_ov_time_tell;
  QzInfoFn qz_ov_info;
  QzCommentFn qz_ov_comment;
  QzReadFloatFn qz_ov_read_float;
  QzReadFn qz_ov_read;
  QzCrosslapFn qz_ov_crosslap;
  QzSetCpuTypeFn qz_SetCPUType;
  QzDetectCpuFn qz_DetectCPU;
  QzScaleOutputFn qz_ScaleOutput;
};

// The binding; every pointer is null while the library is not loaded.
const VorbisDecoderApi& VorbisDecoder();
