#pragma once
// The 3D background of a stage: a camera (eye, look-at point, up vector) moved along queued paths,
// and the list of background objects.
// Unfinished: the view and projection matrices are not built yet and no object class exists, so
// AddObject makes no object and the object operations find none.
#include <cstdint>
#include <deque>
#include <vector>

#include "core/CTaskControlBase.h"

enum class BgObjectKind : int32_t {
  SkyDome = 0,
  LensFlare = 1,
  InfinityLoop = 2,
};

// Fifteen words describing one background object (stage command 2 passes its operands).
struct BgObjectDesc {
  int32_t word[15];
};
static_assert(sizeof(BgObjectDesc) == 60);

struct CameraMove {
  float x, y, z;
  int32_t frames;
};

struct BgObjectEntry {
  int32_t id;
  int32_t kind;  // 0 sky dome or endless scenery, 1 lens flare
  TaskRef task;
};

struct BgVector {
  float x, y, z;
};

class CBgTask : public CTaskControlBase {
 public:
  explicit CBgTask(FrameArgs* args);
  CBgTask(FrameArgs* args, CTaskControlBase* parentTask);
  ~CBgTask() override;

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;

  virtual void StartEyeMove(float x, float y, float z, int32_t frames);
  virtual void StartAtMove(float x, float y, float z, int32_t frames);
  virtual void StartUpMove(float x, float y, float z, int32_t frames);
  virtual void Init(FrameArgs* args);
  virtual void UpdateCamera();
  virtual void QueueEyeMove(float x, float y, float z, int32_t frames);
  virtual void QueueAtMove(float x, float y, float z, int32_t frames);
  virtual void QueueUpMove(float x, float y, float z, int32_t frames);
  virtual void FlushCameraMoves();
  virtual void AddObject(FrameArgs* args, const BgObjectDesc& desc);
  virtual void RemoveObject(FrameArgs* args, const BgObjectDesc& arguments);
  virtual void SetObjectAngles(FrameArgs* args, const BgObjectDesc& arguments);
  virtual void SetObjectPair(FrameArgs* args, const BgObjectDesc& arguments);
  virtual void SetObjectAlpha(FrameArgs* args, const BgObjectDesc& arguments);
  virtual void StartObjectFade(FrameArgs* args, const BgObjectDesc& arguments);

  // One camera channel: its vector, the current move and the moves waiting behind it.
  struct Channel {
    BgVector value{};
    BgVector start{};
    BgVector end{};
    int32_t counter = 0;
    int32_t duration = 0;
    std::deque<CameraMove> queue;
  };

  Channel eye;
  Channel lookAt;
  Channel up;
  std::vector<BgObjectEntry> objects;

 private:
  static void Queue(Channel& channel, float x, float y, float z, int32_t frames);
  static void Start(Channel& channel, float x, float y, float z, int32_t frames);
  void Update(Channel& channel, void (CBgTask::*start)(float, float, float, int32_t));
};
