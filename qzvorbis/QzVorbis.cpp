// The Ogg Vorbis decoder library: the file layer of libvorbisfile under the "qz_" names the game binds.
#include <vorbis/vorbisfile.h>

#include <cstddef>

#include "sslib2/OggVorbisApi.h"

// Pins the callback struct to the layout of ov_callbacks, with equal size and each function
// pointer at the same offset, so a mismatch stops the build.
static_assert(sizeof(QzCallbacks) == sizeof(ov_callbacks));
static_assert(offsetof(QzCallbacks, read) == offsetof(ov_callbacks, read_func));
static_assert(offsetof(QzCallbacks, seek) == offsetof(ov_callbacks, seek_func));
static_assert(offsetof(QzCallbacks, close) == offsetof(ov_callbacks, close_func));
static_assert(offsetof(QzCallbacks, tell) == offsetof(ov_callbacks, tell_func));
// qz_ov_info hands out the library's own vorbis_info as a QzVorbisInfo, so the fields read through
// it must sit at the same offsets. Only version, channels and rate are checked; relying on a
// further field needs its own assertion.
static_assert(offsetof(QzVorbisInfo, version) == offsetof(vorbis_info, version));
static_assert(offsetof(QzVorbisInfo, channels) == offsetof(vorbis_info, channels));
static_assert(offsetof(QzVorbisInfo, rate) == offsetof(vorbis_info, rate));

// C linkage keeps the plain symbol name, and default visibility exports it even when the library
// is built with hidden symbols.
#define QZ_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The handle is the caller's memory. It must hold at least Query_sizeof_OggVorbis_File() bytes,
// because the library keeps its state directly in it.
OggVorbis_File* File(void* vf) { return static_cast<OggVorbis_File*>(vf); }

// Copies member by member instead of casting, so the compiler also checks that the function
// pointer types agree.
ov_callbacks Callbacks(const QzCallbacks& c) {
  ov_callbacks out;
  out.read_func = c.read;
  out.seek_func = c.seek;
  out.close_func = c.close;
  out.tell_func = c.tell;
  return out;
}

}  // namespace

// Lets a caller that treats the handle as opaque allocate enough memory before an open or test
// call.
QZ_EXPORT int Query_sizeof_OggVorbis_File() { return static_cast<int>(sizeof(OggVorbis_File)); }
// Releases what the decoder holds and calls the close callback if one is set; the memory of the
// handle itself stays with the caller.
QZ_EXPORT int qz_ov_clear(void* vf) { return ov_clear(File(vf)); }
// initial and ibytes pass on bytes already read from the source. After a failed open the source
// still belongs to the caller; after a successful one qz_ov_clear closes it through the callback.
QZ_EXPORT int qz_ov_open_callbacks(void* source, void* vf, const char* initial, long ibytes, QzCallbacks callbacks) {
  return ov_open_callbacks(source, File(vf), initial, ibytes, Callbacks(callbacks));
}
// First half of a two-step open: qz_ov_test_open must complete it on the same handle before
// anything is decoded.
QZ_EXPORT int qz_ov_test_callbacks(void* source, void* vf, const char* initial, long ibytes, QzCallbacks callbacks) {
  return ov_test_callbacks(source, File(vf), initial, ibytes, Callbacks(callbacks));
}
QZ_EXPORT int qz_ov_test_open(void* vf) { return ov_test_open(File(vf)); }
QZ_EXPORT long qz_ov_bitrate(void* vf, int i) { return ov_bitrate(File(vf), i); }
QZ_EXPORT long qz_ov_bitrate_instant(void* vf) { return ov_bitrate_instant(File(vf)); }
QZ_EXPORT long qz_ov_streams(void* vf) { return ov_streams(File(vf)); }
QZ_EXPORT long qz_ov_seekable(void* vf) { return ov_seekable(File(vf)); }
QZ_EXPORT long qz_ov_serialnumber(void* vf, int i) { return ov_serialnumber(File(vf), i); }
QZ_EXPORT ogg_int64 qz_ov_raw_total(void* vf, int i) { return ov_raw_total(File(vf), i); }
QZ_EXPORT ogg_int64 qz_ov_pcm_total(void* vf, int i) { return ov_pcm_total(File(vf), i); }
QZ_EXPORT double qz_ov_time_total(void* vf, int i) { return ov_time_total(File(vf), i); }
QZ_EXPORT int qz_ov_raw_seek(void* vf, ogg_int64 pos) { return ov_raw_seek(File(vf), pos); }
QZ_EXPORT int qz_ov_pcm_seek(void* vf, ogg_int64 pos) { return ov_pcm_seek(File(vf), pos); }
QZ_EXPORT int qz_ov_pcm_seek_page(void* vf, ogg_int64 pos) { return ov_pcm_seek_page(File(vf), pos); }
QZ_EXPORT int qz_ov_time_seek(void* vf, double pos) { return ov_time_seek(File(vf), pos); }
QZ_EXPORT int qz_ov_time_seek_page(void* vf, double pos) { return ov_time_seek_page(File(vf), pos); }
QZ_EXPORT int qz_ov_raw_seek_lap(void* vf, ogg_int64 pos) { return ov_raw_seek_lap(File(vf), pos); }
QZ_EXPORT int qz_ov_pcm_seek_lap(void* vf, ogg_int64 pos) { return ov_pcm_seek_lap(File(vf), pos); }
QZ_EXPORT int qz_ov_pcm_seek_page_lap(void* vf, ogg_int64 pos) { return ov_pcm_seek_page_lap(File(vf), pos); }
QZ_EXPORT int qz_ov_time_seek_lap(void* vf, double pos) { return ov_time_seek_lap(File(vf), pos); }
QZ_EXPORT int qz_ov_time_seek_page_lap(void* vf, double pos) { return ov_time_seek_page_lap(File(vf), pos); }
QZ_EXPORT ogg_int64 qz_ov_raw_tell(void* vf) { return ov_raw_tell(File(vf)); }
QZ_EXPORT ogg_int64 qz_ov_pcm_tell(void* vf) { return ov_pcm_tell(File(vf)); }
QZ_EXPORT double qz_ov_time_tell(void* vf) { return ov_time_tell(File(vf)); }
// The result points into the decoder's own state, so the caller must not free it or use it after
// qz_ov_clear.
QZ_EXPORT QzVorbisInfo* qz_ov_info(void* vf, int link) { return reinterpret_cast<QzVorbisInfo*>(ov_info(File(vf), link)); }
QZ_EXPORT void* qz_ov_comment(void* vf, int link) { return ov_comment(File(vf), link); }
// pcm receives a pointer to buffers the decoder owns, so the samples must be used or copied before
// the next call on the handle.
QZ_EXPORT long qz_ov_read_float(void* vf, float*** pcm, int samples, int* bitstream) {
  return ov_read_float(File(vf), pcm, samples, bitstream);
}
// length counts bytes, not samples. The result is the number of bytes written, 0 at the end of the
// stream or a negative error code, and may be less than length.
QZ_EXPORT long qz_ov_read(void* vf, char* buffer, int length, int bigendianp, int word, int sgned, int* bitstream) {
  return ov_read(File(vf), buffer, length, bigendianp, word, sgned, bitstream);
}
QZ_EXPORT int qz_ov_crosslap(void* vf1, void* vf2) { return ov_crosslap(File(vf1), File(vf2)); }

// The decoder has no CPU-specific paths and always decodes at full scale: the CPU type is generic (0)
// and the settings change nothing.
QZ_EXPORT void qz_SetCPUType(int /*type*/) {}
QZ_EXPORT int qz_DetectCPU() { return 0; }
QZ_EXPORT void qz_ScaleOutput(int /*scale*/) {}
