#pragma once
// The 3D background of a stage or a select screen: a camera (eye, look-at point, up vector) moved
// along queued paths, the view and projection it gives, and the list of background objects.
#include <cstdint>
#include <deque>
#include <vector>

#include "core/CTaskControlBase.h"
#include "platform/gfx/D3DXMath.h"
#include "stage/background/BgObjectDesc.h"

// What the background objects read in every draw step.
struct BgTaskParams {
  plat::D3DXMATRIX view;
  plat::D3DXMATRIX projection;
};
static_assert(sizeof(BgTaskParams) == 128);

struct CameraMove {
  float x, y, z;
  int32_t frames;
};

struct BgObjectEntry {
  int32_t id;    // word 12 of the descriptor
  int32_t kind;  // 0 sky dome or endless scenery, 1 lens flare
  TaskRef task;  // not owned
};

class CBgTask : public CTaskControlBase {
 public:
  explicit CBgTask(FrameArgs* args);
  CBgTask(FrameArgs* args, CTaskControlBase* parentTask);
  // Releases the queues and the list; the objects end through their parent link.
  ~CBgTask() override;

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;

  virtual void StartEyeMove(float x, float y, float z, int32_t frames);
  virtual void StartAtMove(float x, float y, float z, int32_t frames);
  virtual void StartUpMove(float x, float y, float z, int32_t frames);
  virtual void Init(FrameArgs* args);
  BgTaskParams* GetParams() { return &params; }
  // The view of the given vectors; the camera keeps its state.
  virtual void SetView(const plat::D3DXVECTOR3* eyePoint, const plat::D3DXVECTOR3* atPoint,
                       const plat::D3DXVECTOR3* upVector);
  virtual void UpdateCamera();
  // Below 2 frames the vector is set at once; otherwise the move waits behind the channel's others.
  virtual void QueueEyeMove(float x, float y, float z, int32_t frames);
  virtual void QueueAtMove(float x, float y, float z, int32_t frames);
  virtual void QueueUpMove(float x, float y, float z, int32_t frames);
  // Drops the queued moves and stops the current ones where they are.
  virtual void FlushCameraMoves();
  // Makes the object of the descriptor's kind behind this task; other kinds make nothing.
  virtual void AddObject(FrameArgs* args, const BgObjectDesc& desc);
  // The object operations act on the first object whose id is word 0 of the arguments.
  virtual void RemoveObject(FrameArgs* args, const BgObjectDesc& arguments);
  virtual void SetObjectAngles(FrameArgs* args, const BgObjectDesc& arguments);
  virtual void SetObjectPair(FrameArgs* args, const BgObjectDesc& arguments);
  virtual void SetObjectAlpha(FrameArgs* args, const BgObjectDesc& arguments);
  virtual void StartObjectFade(FrameArgs* args, const BgObjectDesc& arguments);

  BgTaskParams params;
  std::deque<CameraMove> eyeQueue;
  std::deque<CameraMove> atQueue;
  std::deque<CameraMove> upQueue;
  std::vector<BgObjectEntry> objects;
  int32_t eyeCounter = 0;
  int32_t atCounter = 0;
  int32_t eyeDuration = 0;
  int32_t atDuration = 0;
  int32_t upCounter = 0;
  int32_t upDuration = 0;
  plat::D3DXVECTOR3 eye;
  plat::D3DXVECTOR3 lookAt;
  plat::D3DXVECTOR3 eyeStart;
  plat::D3DXVECTOR3 atStart;
  plat::D3DXVECTOR3 eyeEnd;
  plat::D3DXVECTOR3 atEnd;
  plat::D3DXVECTOR3 up;
  plat::D3DXVECTOR3 upStart;
  plat::D3DXVECTOR3 upEnd;

 private:
  using StartMove = void (CBgTask::*)(float, float, float, int32_t);
  // One channel's step of UpdateCamera.
  void UpdateChannel(plat::D3DXVECTOR3& value, const plat::D3DXVECTOR3& start, const plat::D3DXVECTOR3& end,
                     int32_t& counter, int32_t duration, std::deque<CameraMove>& queue, StartMove startMove);
  BgObjectEntry* FindObject(int32_t id);
};

// The parameter block of the background that owns an object; nullptr once it has been deleted.
const BgTaskParams* BgOwnerParams(const CTaskControlBase& object);
