#pragma once
// The stage timeline: runs the commands of the current stage's timeline at their frames.
#include <array>
#include <cstdint>

#include "core/CTaskControlBase.h"
#include "stage/data/StageCommand.h"

class CBgTask;
struct FrameArgs;

// No command runs once the frame has reached this value; the frame still counts.
constexpr uint32_t STAGE_FRAME_LIMIT = 17999;

struct StageTaskParams {
  uint32_t frame = 0;        // the current timeline frame
  uint32_t nextCommand = 0;  // index of the next record to run
  TaskRef background;        // the background made by CreateBackground; not owned
};

// The sound.dat entry of a music track of OpenMusic; -1 for a track outside 0 to 11.
int32_t StageMusicEntry(int32_t track);
// Priority layer of a timeline spawn's kind.
int32_t StageSpawnPriority(int32_t kind);

class CStageTask : public CTaskControlBase {
 public:
  using CommandHandler = void (CStageTask::*)(FrameArgs*, StageCommand&);

  // Copies the block, clears the background, and seeds the game's generator with 1.
  CStageTask(const StageTaskParams& params, FrameArgs* args);
  ~CStageTask() override;

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;

  // The timeline's spawn factory: no parent, absolute position, layer by kind.
  virtual void CreateCharacter(FrameArgs* args, uint16_t charId, float x, float y, int32_t direction,
                               float rotationZ, int32_t kind, float speed);
  StageTaskParams* GetParams() { return &params; }

  // The background, or nullptr when there is none.
  CBgTask* Background() const;

  void Halt(FrameArgs* args, StageCommand& record);
  void CreateBackground(FrameArgs* args, StageCommand& record);
  void AddBgObject(FrameArgs* args, StageCommand& record);
  void SpawnCharacter(FrameArgs* args, StageCommand& record);
  void HoldRevival(FrameArgs* args, StageCommand& record);
  void ReleaseRevival(FrameArgs* args, StageCommand& record);
  void MoveCamera(FrameArgs* args, StageCommand& record);
  void PlayMusic(FrameArgs* args, StageCommand& record);
  void StopMusic(FrameArgs* args, StageCommand& record);
  void HoldTimeline(FrameArgs* args, StageCommand& record);
  void ReleaseTimeline(FrameArgs* args, StageCommand& record);
  void OpenMusic(FrameArgs* args, StageCommand& record);
  void GoToTitle(FrameArgs* args, StageCommand& record);
  void EndBackground(FrameArgs* args, StageCommand& record);
  void RemoveBgObject(FrameArgs* args, StageCommand& record);
  void SetBgObjectAngles(FrameArgs* args, StageCommand& record);
  void SetBgObjectPair(FrameArgs* args, StageCommand& record);
  void SetBgObjectAlpha(FrameArgs* args, StageCommand& record);
  void FadeBgObject(FrameArgs* args, StageCommand& record);
  void SetFogRange(FrameArgs* args, StageCommand& record);
  void SpawnCharacterOnce(FrameArgs* args, StageCommand& record);
  void StageClear(FrameArgs* args, StageCommand& record);
  void SetMusicFadeStep(FrameArgs* args, StageCommand& record);
  void EventMessage(FrameArgs* args, StageCommand& record);
  void DisableShots(FrameArgs* args, StageCommand& record);
  void EnableShots(FrameArgs* args, StageCommand& record);
  void SetFrame(FrameArgs* args, StageCommand& record);
  void AddFrame(FrameArgs* args, StageCommand& record);
  void SignalCharacters(FrameArgs* args, StageCommand& record);
  void SetFogColor(FrameArgs* args, StageCommand& record);
  void FlushCamera(FrameArgs* args, StageCommand& record);
  void EndOfGame(FrameArgs* args, StageCommand& record);

  // Handler of each StageCommandId.
  static const std::array<CommandHandler, STAGE_COMMAND_COUNT> commandTable;

  StageTaskParams params;

 private:
  void SpawnFromRecord(FrameArgs* args, const StageCommand& record);
  // Ends the play's overlays, characters, background, collision pass and key reader, and adds the
  // stage-clear tally behind the timeline.
  void EndPlayForTally(FrameArgs* args);
};
