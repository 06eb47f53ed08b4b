// The background task and its camera.
#include "stage/background/CBgTask.h"

using namespace plat;

// Init is virtual, but called from a constructor it runs CBgTask's own version, even when a
// derived class overrides it.
CBgTask::CBgTask(FrameArgs* args) { Init(args); }

CBgTask::CBgTask(FrameArgs* args, CTaskControlBase* parentTask) {
  parent = TaskRef(parentTask);
  Init(args);
}

CBgTask::~CBgTask() = default;

void CBgTask::Init(FrameArgs*) {
  eye = D3DXVECTOR3(0.0f, 1.0f, -0.01f);
  lookAt = D3DXVECTOR3(0.0f, 1.0f, 1.0f);
  up = D3DXVECTOR3(0.0f, 50.0f, 0.0001f);
  // A counter equal to its duration marks a channel as idle, so the first update can take a queued
  // move.
  eyeCounter = atCounter = upCounter = 0;
  eyeDuration = atDuration = upDuration = 0;
  // The field of view is about 28 degrees vertically at 4:3, with depths from 1 to 2000. The view
  // matrix is left to Move or SetView.
  D3DXMatrixPerspectiveFovLH(&params.projection, 0.48869219f, 1.3333334f, 1.0f, 2000.0f);
}

void CBgTask::Move(FrameArgs*) {
  // The camera steps first, so the view built next already shows this frame's vectors.
  UpdateCamera();
  D3DXMatrixLookAtLH(&params.view, &eye, &lookAt, &up);
}

void CBgTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CBgTask::SetView(const D3DXVECTOR3* eyePoint, const D3DXVECTOR3* atPoint, const D3DXVECTOR3* upVector) {
  // The result lasts until the next Move, which rebuilds the view from eye, lookAt and up.
  D3DXMatrixLookAtLH(&params.view, eyePoint, atPoint, upVector);
}

// The path starts at the current eye, so interrupting a running move causes no jump. Queued moves
// stay queued, and a duration of 0 or less leaves the channel idle.
void CBgTask::StartEyeMove(float x, float y, float z, int32_t frames) {
  eyeStart = eye;
  eyeEnd = D3DXVECTOR3(x, y, z);
  eyeCounter = 0;
  eyeDuration = frames;
}

void CBgTask::StartAtMove(float x, float y, float z, int32_t frames) {
  atStart = lookAt;
  atEnd = D3DXVECTOR3(x, y, z);
  atCounter = 0;
  atDuration = frames;
}

void CBgTask::StartUpMove(float x, float y, float z, int32_t frames) {
  upStart = up;
  upEnd = D3DXVECTOR3(x, y, z);
  upCounter = 0;
  upDuration = frames;
}

void CBgTask::UpdateChannel(D3DXVECTOR3& value, const D3DXVECTOR3& start, const D3DXVECTOR3& end, int32_t& counter,
                            int32_t duration, std::deque<CameraMove>& queue, StartMove startMove) {
  // This test also keeps the division away from a zero duration. With 4 frames, s takes 0, 0.25,
  // 0.5 and 0.75; at 0.5 the value is 5/8 of the start plus 3/8 of the end.
  if (counter < duration) {
    // Each end point is also its own tangent: the path bulges, and the end is never reached.
    const float s = static_cast<float>(counter) / static_cast<float>(duration);
    D3DXVec3Hermite(&value, &start, &start, &end, &end, s);
    ++counter;
  } else if (!queue.empty()) {
    // Taking a move uses an update of its own in which the value stands still, so a queued move of
    // 4 frames occupies 5 updates. The entry is copied because pop_front destroys it.
    const CameraMove next = queue.front();
    queue.pop_front();
    (this->*startMove)(next.x, next.y, next.z, next.frames);
  }
}

void CBgTask::UpdateCamera() {
  UpdateChannel(eye, eyeStart, eyeEnd, eyeCounter, eyeDuration, eyeQueue, &CBgTask::StartEyeMove);
  UpdateChannel(lookAt, atStart, atEnd, atCounter, atDuration, atQueue, &CBgTask::StartAtMove);
  UpdateChannel(up, upStart, upEnd, upCounter, upDuration, upQueue, &CBgTask::StartUpMove);
}

namespace {

// Setting the vector at once cancels nothing: a move still running on the channel overwrites it at
// the next update, and queued moves follow later.
void Queue(D3DXVECTOR3& value, std::deque<CameraMove>& queue, float x, float y, float z, int32_t frames) {
  if (frames < 2)
    value = D3DXVECTOR3(x, y, z);
  else
    queue.push_back(CameraMove{x, y, z, frames});
}

}  // namespace

void CBgTask::QueueEyeMove(float x, float y, float z, int32_t frames) { Queue(eye, eyeQueue, x, y, z, frames); }
void CBgTask::QueueAtMove(float x, float y, float z, int32_t frames) { Queue(lookAt, atQueue, x, y, z, frames); }
void CBgTask::QueueUpMove(float x, float y, float z, int32_t frames) { Queue(up, upQueue, x, y, z, frames); }

void CBgTask::FlushCameraMoves() {
  eyeQueue.clear();
  atQueue.clear();
  upQueue.clear();
  // Raising the counter to the duration idles the channel without touching its vector.
  eyeCounter = eyeDuration;
  atCounter = atDuration;
  upCounter = upDuration;
}

const BgTaskParams* BgOwnerParams(const CTaskControlBase& object) {
  // The cast is unchecked, so the object's parent must be a CBgTask, as the constructors of the
  // background objects make it.
  auto* owner = static_cast<CBgTask*>(object.parent.Get());
  return owner ? owner->GetParams() : nullptr;
}
