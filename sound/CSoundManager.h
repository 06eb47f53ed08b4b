#pragma once
// The game's one sound object: the decoder library, the sound device, 128 effect buffers played on
// per-frame requests, and the music stream with its volume fade.
#include <bitset>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

#include "sslib2/CDirectSound.h"
#include "sslib2/CStaticSoundBuffer.h"
#include "sslib2/CStreamSoundBuffer.h"
#include "sslib2/CWarFileReader.h"

class CGraphic;
struct FrameArgs;

// An effect slot, 0 to 127.
using EffectSlot = int32_t;
constexpr int32_t EFFECT_SLOT_COUNT = 128;

class CSoundManager {
 public:
  // Starts the decoder library and the device; when either fails (logged) the game runs silent.
  explicit CSoundManager(CGraphic* graphic);
  // The effect buffers, the music stream, the effect reader, the music reader, the device.
  ~CSoundManager();
  CSoundManager(const CSoundManager&) = delete;
  CSoundManager& operator=(const CSoundManager&) = delete;

  // Makes the entry the music, at full volume with no fade; does not start it.
  bool OpenStream(const std::string& archiveName, int32_t entry);
  // Decodes the entry into the slot's buffer.
  bool LoadEffect(const std::string& archiveName, int32_t entry, EffectSlot slot);
  // Sets the slot's request bit; slots outside 0 to 127 are ignored.
  void RequestEffect(EffectSlot slot);
  // Once per frame after rendering: plays the requested effects, counts frames, fades the music.
  void Update(FrameArgs* args);
  void ClearRequests();

  CGraphic* graphic;
  std::bitset<EFFECT_SLOT_COUNT> effectRequests;
  uint32_t framesSincePlayed[EFFECT_SLOT_COUNT];
  sslib2::CDirectSound directSound;
  boost::shared_ptr<sslib2::CWarFileReader> musicReader;
  boost::shared_ptr<sslib2::CWarFileReader> effectReader;
  sslib2::CStreamSoundBuffer musicStream;
  sslib2::CStaticSoundBuffer effectBuffers[EFFECT_SLOT_COUNT];
  uint8_t soundReady;
  int32_t musicVolume;
  int32_t musicFadeStep;
  int32_t lastVolume;
};
