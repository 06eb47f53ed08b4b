#pragma once
// The player: a character whose class reads the keys, fires and takes hits by its own rules.
// The script gives the type labels the class sets their meaning.
#include <cstdint>

#include "core/Ckeyinput.h"
#include "stage/chars/CCharTask.h"

enum class PlayerButton : int32_t {
  Front = 0,
  Rear = 1,
  Bomb = 2,
};

constexpr int PLAYER_BUTTON_COUNT = 3;

enum class FireMode : int32_t {
  ChargeStart = 1,
  ChargeRelease = 2,
  Tap = 3,
};

class CPlayerTask : public CCharTask {
 public:
  CPlayerTask(const CharState& record, FrameArgs* args);

  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;
  void MoveStep(FrameArgs* args) override;
  bool OnHit(FrameArgs* args) override;
  void OpSpawnFamiliars(FrameArgs* args, const ScriptInstruction& insn) override;
  void OpPlayerControl(FrameArgs* args, const ScriptInstruction& insn) override;

  // The box that grazes enemy shots, relative to the position like a hit box.
  virtual void GetGrazeBox(int32_t box[4]);
  // Always true.
  virtual bool Fire(FrameArgs* args, KeyBits keys, PlayerButton button, FireMode mode);
  virtual void UpdateShots(FrameArgs* args, KeyBits keys);
  // Press, hold and release of one button: pulses, long press and tap window.
  virtual void TrackButton(FrameArgs* args, KeyBits keys, PlayerButton button);
  // Long press, tap window and held frames cleared; the pulses stay.
  virtual void ResetButton(FrameArgs* args, PlayerButton button);

  uint8_t charging = 0;
  uint8_t longPress[PLAYER_BUTTON_COUNT] = {};
  int32_t heldFrames[PLAYER_BUTTON_COUNT] = {};
  uint8_t startPulse[PLAYER_BUTTON_COUNT] = {};
  uint8_t releasePulse[PLAYER_BUTTON_COUNT] = {};
  int32_t tapWindow[PLAYER_BUTTON_COUNT] = {};
  int32_t cooldown[PLAYER_BUTTON_COUNT] = {};
  int32_t interval[PLAYER_BUTTON_COUNT] = {};
  int32_t grazeBox[4] = {};

 protected:
  // Sets the constants that tell the player classes apart.
  void SetConstants(int32_t shotInterval, int32_t bombInterval);

 private:
  // Slow movement: a long press with autoslowmove, or the slow-move key held.
  bool IsSlow(FrameArgs* args) const;
};

class CPlayerTask01 : public CPlayerTask {
 public:
  CPlayerTask01(const CharState& record, FrameArgs* args);
};

class CPlayerTask02 : public CPlayerTask {
 public:
  CPlayerTask02(const CharState& record, FrameArgs* args);
};

class CPlayerTask03 : public CPlayerTask {
 public:
  CPlayerTask03(const CharState& record, FrameArgs* args);
};

class CPlayerTask04 : public CPlayerTask {
 public:
  CPlayerTask04(const CharState& record, FrameArgs* args);
};
