#pragma once
// Makes each new player, takes the life it costs, and ends the play when no life is left.
#include "core/CTaskControlBase.h"

struct PlayerRevivalParams {
  TaskRef player;  // the current player, not owned
  float startX = 0.0f;
  float startY = 0.0f;
};

class CPlayerRevivalTask : public CTaskControlBase {
 public:
  explicit CPlayerRevivalTask(const PlayerRevivalParams& record);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;

  // The game state of a new life: invincibility, energy, blur, slow bullets and combo.
  virtual void ResetForLife(FrameArgs* args);
  PlayerRevivalParams* GetParams() { return &params; }

  PlayerRevivalParams params;

 private:
  void GameOver(FrameArgs* args);
};
