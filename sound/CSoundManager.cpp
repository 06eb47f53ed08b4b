/*
 * Owns sound output: effects are requested as bits during a frame and played together by Update,
 * while music runs through one stream whose volume Update fades. The constructor must get through
 * the decoder and the device before it makes the two file readers. OpenStream and LoadEffect take
 * a null reader as the sign that sound did not start, and return false.
 */
#include "sound/CSoundManager.h"

#include <algorithm>
#include <boost/make_shared.hpp>

#include "core/FrameArgs.h"
#include "core/Log.h"
#include "graphics/CGraphic.h"
#include "platform/msgbox/MessageBox.h"
#include "scenes/GameStatus.h"
#include "sslib2/VorbisDecoder.h"

namespace {

void* WindowOf(CGraphic* graphic) { return graphic != nullptr ? graphic->window : nullptr; }

void ShowError(CGraphic* graphic, const std::string& text) {
  plat::MessageBox(static_cast<plat::HWND>(WindowOf(graphic)), text.c_str(), "error", plat::MB_OK);
}

void ShowMissingFile(CGraphic* graphic, const std::string& archiveName) {
  ShowError(graphic, "必須ファイルが存在しません\nファイル " + archiveName + " が存在するか確認してください。");
}

void ShowNoBuffer(CGraphic* graphic) {
  ShowError(graphic, "SoundBufferが作成できませんでした\nマシン環境が正常ではない可能性があります");
}

}  // namespace

CSoundManager::CSoundManager(CGraphic* graphicDevice)
    : graphic(graphicDevice),
      framesSincePlayed{},
      soundReady(1),
      musicVolume(0),
      musicFadeStep(0),
      lastVolume(0) {
  ClearRequests();
  const int32_t result = LoadVorbisDecoder(nullptr);
  if (result != 0) {
    WriteLogF("qzvorbis.dll初期化失敗。エラーコード%d", result);
    return;
  }
  if (!directSound.Create(WindowOf(graphic))) {
    WriteLog("DirectSound初期化失敗");
    return;
  }
  musicReader = boost::make_shared<sslib2::CWarFileReader>();
  effectReader = boost::make_shared<sslib2::CWarFileReader>();
}

CSoundManager::~CSoundManager() = default;

bool CSoundManager::OpenStream(const std::string& archiveName, int32_t entry) {
  if (!musicReader) {
    return false;
  }
  // The stream ends before its reader is closed, because the stream's refill thread shares this
  // reader.
  musicStream.EndSound();
  if (musicReader->IsOpen()) {
    musicReader->Close();
  }
  if (!musicReader->Open(archiveName, entry)) {
    ShowMissingFile(graphic, archiveName);
    return false;
  }
  if (!directSound.CreateStreamBuffer(musicStream, musicReader)) {
    ShowNoBuffer(graphic);
    return false;
  }
  musicFadeStep = 0;
  musicVolume = 0;
  // 0 is full volume in DirectSound, where lower values attenuate. Setting lastVolume to match
  // keeps Update from sending the same volume again.
  musicStream.SetVolume(0);
  lastVolume = 0;
  return true;
}

// One reader serves all slots in turn: the whole sound is copied into the slot's buffer, so the
// next load can close the reader.
bool CSoundManager::LoadEffect(const std::string& archiveName, int32_t entry, EffectSlot slot) {
  if (!effectReader || slot < 0 || slot >= EFFECT_SLOT_COUNT) {
    return false;
  }
  if (effectReader->IsOpen()) {
    effectReader->Close();
  }
  if (!effectReader->Open(archiveName, entry)) {
    ShowMissingFile(graphic, archiveName);
    return false;
  }
  if (!directSound.CreateStaticBuffer(effectBuffers[slot], effectReader)) {
    ShowNoBuffer(graphic);
    return false;
  }
  return true;
}

void CSoundManager::RequestEffect(EffectSlot slot) {
  if (slot >= 0 && slot < EFFECT_SLOT_COUNT) {
    effectRequests.set(static_cast<size_t>(slot));
  }
}

void CSoundManager::ClearRequests() { effectRequests.reset(); }

void CSoundManager::Update(FrameArgs* args) {
  // With playse at 0 the frame counts stand still and the requests are dropped below, not kept for
  // later.
  if (args->status->playse != 0) {
    for (int32_t slot = 0; slot < EFFECT_SLOT_COUNT; ++slot) {
      if (effectRequests.test(static_cast<size_t>(slot))) {
        // A slot requested several times in one frame plays once, since a request is a single bit.
        effectBuffers[slot].Play();
        framesSincePlayed[slot] = 0;
      }
    }
    // Runs after the resets, so a slot played in this frame ends it with a count of 1.
    for (uint32_t& count : framesSincePlayed) {
      ++count;
    }
  }
  ClearRequests();
  // The 64-bit sum cannot overflow before the clamp. At -9990 a step of -20 gives -10010, which is
  // held at -10000.
  const int64_t volume = static_cast<int64_t>(musicVolume) + musicFadeStep;
  musicVolume = static_cast<int32_t>(std::clamp<int64_t>(volume, plat::DSBVOLUME_MIN, plat::DSBVOLUME_MAX));
  if (musicVolume != lastVolume) {
    musicStream.SetVolume(musicVolume);
    lastVolume = musicVolume;
  }
}
