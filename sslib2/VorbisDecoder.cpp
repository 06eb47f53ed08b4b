/*
 * Loads the decoder library at run time and resolves its entry points into one table shared by the
 * whole program. LoadVorbisDecoder fills the table, VorbisDecoder hands out a reference to it, and
 * UnloadVorbisDecoder empties it. The module handle doubles as the loaded flag, so each failure
 * after the library is loaded must go through the unload, or the next load would report success
 * with an incomplete table.
 */
#include "sslib2/VorbisDecoder.h"

#include "platform/dynlib/DynLib.h"

namespace {

plat::LibraryHandle decoderModule = nullptr;
VorbisDecoderApi decoderApi{};

// The cast is unchecked: the slot's declared type has to match the exported function. A missing
// name leaves the slot null.
template <typename Fn>
bool Bind(Fn& slot, const char* name) {
  slot = reinterpret_cast<Fn>(plat::GetProcAddress(decoderModule, name));
  return slot != nullptr;
}

}  // namespace

const VorbisDecoderApi& VorbisDecoder() { return decoderApi; }

void UnloadVorbisDecoder() {
  if (decoderModule == nullptr) {
    return;
  }
  // The table is emptied before the library goes, so it holds no addresses into freed code.
  // Pointers a caller has copied out of it are not reset.
  decoderApi = VorbisDecoderApi{};
  plat::FreeLibrary(decoderModule);
  decoderModule = nullptr;
}

int32_t LoadVorbisDecoder(const char* libraryName) {
  // A repeated load keeps the library already bound, even when another name is passed.
  if (decoderModule != nullptr) {
    return 0;
  }
  decoderModule = plat::LoadLibrary(libraryName != nullptr ? libraryName : "qzvorbis.dll");
  if (decoderModule == nullptr) {
    return 1;
  }
  VorbisDecoderApi& a = decoderApi;
  // The size query is bound and called ahead of the rest, so an unsuitable library is turned away
  // before its other entry points are looked up.
  if (!Bind(a.Query_sizeof_OggVorbis_File, "Query_sizeof_OggVorbis_File")) {
    UnloadVorbisDecoder();
    return 2;
  }
  const int size = a.Query_sizeof_OggVorbis_File();
  // A size of 960 still fits; 961 or a negative size gives 3.
  if (size < 0 || static_cast<uint32_t>(size) > VORBIS_STATE_BYTES) {
    UnloadVorbisDecoder();
    return 3;
  }
  // The chain stops at the first missing name and leaves the later slots as they were; the unload
  // below clears those already filled.
  const bool bound = Bind(a.qz_ov_clear, "qz_ov_clear") && Bind(a.qz_ov_open_callbacks, "qz_ov_open_callbacks") &&
                     Bind(a.qz_ov_test_callbacks, "qz_ov_test_callbacks") &&
                     Bind(a.qz_ov_test_open, "qz_ov_test_open") && Bind(a.qz_ov_bitrate, "qz_ov_bitrate") &&
                     Bind(a.qz_ov_bitrate_instant, "qz_ov_bitrate_instant") &&
                     Bind(a.qz_ov_streams, "qz_ov_streams") && Bind(a.qz_ov_seekable, "qz_ov_seekable") &&
                     Bind(a.qz_ov_serialnumber, "qz_ov_serialnumber") &&
                     Bind(a.qz_ov_raw_total, "qz_ov_raw_total") && Bind(a.qz_ov_pcm_total, "qz_ov_pcm_total") &&
                     Bind(a.qz_ov_time_total, "qz_ov_time_total") && Bind(a.qz_ov_raw_seek, "qz_ov_raw_seek") &&
                     Bind(a.qz_ov_pcm_seek, "qz_ov_pcm_seek") &&
                     Bind(a.qz_ov_pcm_seek_page, "qz_ov_pcm_seek_page") &&
                     Bind(a.qz_ov_time_seek, "qz_ov_time_seek") &&
                     Bind(a.qz_ov_time_seek_page, "qz_ov_time_seek_page") &&
                     Bind(a.qz_ov_raw_seek_lap, "qz_ov_raw_seek_lap") &&
                     Bind(a.qz_ov_pcm_seek_lap, "qz_ov_pcm_seek_lap") &&
                     Bind(a.qz_ov_pcm_seek_page_lap, "qz_ov_pcm_seek_page_lap") &&
                     Bind(a.qz_ov_time_seek_lap, "qz_ov_time_seek_lap") &&
                     Bind(a.qz_ov_time_seek_page_lap, "qz_ov_time_seek_page_lap") &&
                     Bind(a.qz_ov_raw_tell, "qz_ov_raw_tell") && Bind(a.qz_ov_pcm_tell, "qz_ov_pcm_tell") &&
                     Bind(a.qz_ov_time_tell, "qz_ov_time_tell") && Bind(a.qz_ov_info, "qz_ov_info") &&
                     Bind(a.qz_ov_comment, "qz_ov_comment") && Bind(a.qz_ov_read_float, "qz_ov_read_float") &&
                     Bind(a.qz_ov_read, "qz_ov_read") && Bind(a.qz_ov_crosslap, "qz_ov_crosslap") &&
                     Bind(a.qz_SetCPUType, "qz_SetCPUType") && Bind(a.qz_DetectCPU, "qz_DetectCPU") &&
                     Bind(a.qz_ScaleOutput, "qz_ScaleOutput");
  if (!bound) {
    UnloadVorbisDecoder();
    return 2;
  }
  return 0;
}
