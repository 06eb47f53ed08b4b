#pragma once
// The entry points of the decoder library "qzvorbis.dll", shared by the game and the library.
// The records mirror the layouts of the reference decoder's file layer on this platform; the library
// checks them against its own headers.
#include <cstddef>
#include <cstdint>

extern "C" {

using ogg_int64 = int64_t;

// ov_callbacks: read, seek, close, tell.
struct QzCallbacks {
  size_t (*read)(void* ptr, size_t size, size_t nmemb, void* source);
  int (*seek)(void* source, ogg_int64 offset, int whence);
  int (*close)(void* source);
  long (*tell)(void* source);
};

// The leading fields of vorbis_info (the rest is not read).
struct QzVorbisInfo {
  int version;
  int channels;
  long rate;
};

typedef int (*QzQuerySizeofFn)();
typedef int (*QzClearFn)(void* vf);
typedef int (*QzOpenCallbacksFn)(void* source, void* vf, const char* initial, long ibytes, QzCallbacks callbacks);
typedef int (*QzTestOpenFn)(void* vf);
typedef long (*QzLongIntFn)(void* vf, int i);
typedef long (*QzLongFn)(void* vf);
typedef ogg_int64 (*QzInt64IntFn)(void* vf, int i);
typedef double (*QzDoubleIntFn)(void* vf, int i);
typedef int (*QzSeekFn)(void* vf, ogg_int64 pos);
typedef int (*QzTimeSeekFn)(void* vf, double pos);
typedef ogg_int64 (*QzTellFn)(void* vf);
typedef double (*QzTimeTellFn)(void* vf);
typedef QzVorbisInfo* (*QzInfoFn)(void* vf, int link);
typedef void* (*QzCommentFn)(void* vf, int link);
typedef long (*QzReadFloatFn)(void* vf, float*** pcm, int samples, int* bitstream);
typedef long (*QzReadFn)(void* vf, char* buffer, int length, int bigendianp, int word, int sgned, int* bitstream);
typedef int (*QzCrosslapFn)(void* vf1, void* vf2);
typedef void (*QzSetCpuTypeFn)(int type);
typedef int (*QzDetectCpuFn)();
typedef void (*QzScaleOutputFn)(int scale);

}  // extern "C"
