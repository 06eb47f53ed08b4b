#pragma once
// The character select: the player's character, then the familiar, in front of the wandering
// background; for a normal game and for single-stage play.
#include <cstdint>

#include "core/CTaskControlBase.h"

// The creator's record: the frame counter (0) and the scene to go to on cancel (2 for a normal
// game, 6 for single-stage play); the task sets the other words.
struct ChrSelectAParams {
  int32_t frame = 0;
  int32_t stateFrames = 0;
  int32_t cursor = 0;
  uint8_t latches[10] = {};  // up or left, down or right, decide, cancel, then spare
  uint8_t spare[2] = {};
  int32_t panelWord = 0;  // the panel's place in the record; the task keeps the panel as a link
  int32_t cancelScene = 0;  // a SceneId
};
static_assert(sizeof(ChrSelectAParams) == 32);

class CChrSelectATask : public CTaskControlBase {
 public:
  // The scene sequencer adds the task at PRI_SCREEN.
  explicit CChrSelectATask(const ChrSelectAParams& record);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  virtual ChrSelectAParams* GetParams();

  void Start(FrameArgs* args);
  void EnterCharacterChoice(FrameArgs* args);
  void CharacterIntro(FrameArgs* args);
  void ShowCharacter(FrameArgs* args);
  void ChooseCharacter(FrameArgs* args);
  void EnterFamiliarChoice(FrameArgs* args);
  void ShowFamiliar(FrameArgs* args);
  void ChooseFamiliar(FrameArgs* args);
  void Confirm(FrameArgs* args);
  void Leave(FrameArgs* args);

  ChrSelectAParams params;
  TaskRef panel;
  void (CChrSelectATask::*state)(FrameArgs*) = &CChrSelectATask::Start;
};
