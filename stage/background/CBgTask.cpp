#include "stage/background/CBgTask.h"

#include <algorithm>

CBgTask::CBgTask(FrameArgs* args) { Init(args); }

CBgTask::CBgTask(FrameArgs* args, CTaskControlBase* parentTask) {
  parent = TaskRef(parentTask);
  Init(args);
}

CBgTask::~CBgTask() = default;

void CBgTask::Init(FrameArgs*) {
  eye = Channel{};
  lookAt = Channel{};
  up = Channel{};
  eye.value = {0.0f, 1.0f, -0.01f};
  lookAt.value = {0.0f, 1.0f, 1.0f};
  up.value = {0.0f, 50.0f, 0.0001f};
}

void CBgTask::Move(FrameArgs*) { UpdateCamera(); }

void CBgTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CBgTask::Start(Channel& channel, float x, float y, float z, int32_t frames) {
  channel.start = channel.value;
  channel.end = {x, y, z};
  channel.counter = 0;
  channel.duration = frames;
}

void CBgTask::StartEyeMove(float x, float y, float z, int32_t frames) { Start(eye, x, y, z, frames); }
void CBgTask::StartAtMove(float x, float y, float z, int32_t frames) { Start(lookAt, x, y, z, frames); }
void CBgTask::StartUpMove(float x, float y, float z, int32_t frames) { Start(up, x, y, z, frames); }

void CBgTask::Update(Channel& c, void (CBgTask::*start)(float, float, float, int32_t)) {
  if (c.counter < c.duration) {
    // Hermite curve with each end point as its own tangent.
    const float s = static_cast<float>(c.counter) / static_cast<float>(c.duration);
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h2 = s3 - 2.0f * s2 + s;
    const float h3 = -2.0f * s3 + 3.0f * s2;
    const float h4 = s3 - s2;
    auto blend = [&](float a, float b) { return h1 * a + h2 * a + h3 * b + h4 * b; };
    c.value = {blend(c.start.x, c.end.x), blend(c.start.y, c.end.y), blend(c.start.z, c.end.z)};
    ++c.counter;
  } else if (!c.queue.empty()) {
    const CameraMove next = c.queue.front();
    c.queue.pop_front();
    (this->*start)(next.x, next.y, next.z, next.frames);
  }
}

void CBgTask::UpdateCamera() {
  Update(eye, &CBgTask::StartEyeMove);
  Update(lookAt, &CBgTask::StartAtMove);
  Update(up, &CBgTask::StartUpMove);
}

void CBgTask::Queue(Channel& channel, float x, float y, float z, int32_t frames) {
  if (frames < 2)
    channel.value = {x, y, z};
  else
    channel.queue.push_back(CameraMove{x, y, z, frames});
}

void CBgTask::QueueEyeMove(float x, float y, float z, int32_t frames) { Queue(eye, x, y, z, frames); }
void CBgTask::QueueAtMove(float x, float y, float z, int32_t frames) { Queue(lookAt, x, y, z, frames); }
void CBgTask::QueueUpMove(float x, float y, float z, int32_t frames) { Queue(up, x, y, z, frames); }

void CBgTask::FlushCameraMoves() {
  for (Channel* c : {&eye, &lookAt, &up}) {
    c->queue.clear();
    c->counter = c->duration;
  }
}

// No object class is built yet: nothing is made and nothing registered, as for an unknown kind.
void CBgTask::AddObject(FrameArgs*, const BgObjectDesc&) {}

void CBgTask::RemoveObject(FrameArgs*, const BgObjectDesc& arguments) {
  auto it = std::find_if(objects.begin(), objects.end(),
                         [&](const BgObjectEntry& e) { return e.id == arguments.word[0]; });
  if (it == objects.end()) return;
  if (CTaskControlBase* task = it->task.Get()) task->dead = 1;
  objects.erase(it);
}

// The setters write into an object's parameter block; no object class is built yet, so there is
// never an entry to write into.
void CBgTask::SetObjectAngles(FrameArgs*, const BgObjectDesc&) {}
void CBgTask::SetObjectPair(FrameArgs*, const BgObjectDesc&) {}
void CBgTask::SetObjectAlpha(FrameArgs*, const BgObjectDesc&) {}
void CBgTask::StartObjectFade(FrameArgs*, const BgObjectDesc&) {}
