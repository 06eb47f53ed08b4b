#pragma once
// The scene sequencer: notices scene changes, tears the old scene down, loads the new scene's
// assets on the data-load thread behind the loading screen and builds the scene's tasks.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/CTaskControlBase.h"
#include "platform/thread/Thread.h"
#include "scenes/DataLoadThread.h"
#include "scenes/LoadStruct.h"

struct FrameArgs;

class CSystemTask : public CTaskControlBase {
 public:
  using State = void (CSystemTask::*)(FrameArgs* args);

  // params: the parameter block, whose first word is 0; nothing reads it.
  CSystemTask(const int32_t* params, FrameArgs* args);

  void Move(FrameArgs* args) override;
  // The loading screen while a load is on.
  void Draw(FrameArgs* args) override;

  virtual void Run(FrameArgs* args);
  virtual void ResetForTitle(FrameArgs* args);
  virtual void ResetStageState(FrameArgs* args);
  virtual void SetLivesAndContinues(FrameArgs* args);
  virtual void Load(FrameArgs* args);
  virtual void WaitLoad(FrameArgs* args);
  virtual void Build(FrameArgs* args);

  // Returns once no data-load thread is running; a load that failed meanwhile ends the process.
  void WaitLoadEnd();

  int16_t sceneBuilt = 0;  // a SceneId
  uint8_t loading = 0;
  int32_t emblemAngle = 0;  // 1/4096 of a turn
  int16_t stageBuilt = 0;   // low 16 bits of GameStatus.stageIndex
  State state = &CSystemTask::Load;
  plat::Thread loadThread;
  // One token: taken by Load on the main thread, given back by the data-load thread.
  plat::Event loadLock{false, true};
  LoadList loadList;
  FrameArgs* frameArgs = nullptr;
  // Written by the data-load thread before it ends with LOAD_FAILED.
  std::optional<LoadFailure> loadFailure;
  // The message boxes the mesh loader raised on the data-load thread, in order; the main thread
  // shows them, without an owner, once the thread has ended.
  std::vector<LoadFailure> loaderBoxes;

 private:
  void BuildStageSet(FrameArgs* args, bool demo);
  // After the thread has ended: the loader's boxes, then, when a command failed, its box and the end
  // of the process with -1.
  void ReportLoadEnd();
};
