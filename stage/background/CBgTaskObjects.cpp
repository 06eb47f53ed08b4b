// The background objects of CBgTask: making them from descriptors and writing into their blocks.
#include <algorithm>

#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "stage/background/CBgSkyDomeTask.h"
#include "stage/background/CBgTask.h"
#include "stage/background/CInfinityLoopBgTask.h"
#include "stage/background/CLensFlare.h"

namespace {

// Entry kinds differ from BgObjectKind: an InfinityLoop, kind 2 in the descriptor, is listed as
// ENTRY_DOME because its block extends SkyDomeParams.
constexpr int32_t ENTRY_DOME = 0;
constexpr int32_t ENTRY_FLARE = 1;

// Sets what stays the same from frame to frame; the matrices are filled in by each object's Draw.
// Only the low byte of word 11 counts, so 0x105 gives layer 5.
void FillModel(ModelItem& model, const BgObjectDesc& desc, uint8_t alpha) {
  model.layer = static_cast<uint8_t>(desc.I(11));
  model.alpha = alpha;
  model.xfileSlot = desc.I(1);
  model.scrollU = 0.0f;
  model.scrollV = 0.0f;
  model.blend = desc.I(14);
  model.color = 0;
}

// Taking the base block by reference lets this fill the shared part of an InfinityLoopParams too.
// The object starts opaque with no fade running.
void FillDome(SkyDomeParams& p, const BgObjectDesc& desc) {
  p.pitch = desc.F(5);
  p.yaw = desc.F(6);
  p.roll = desc.F(7);
  p.scaleX = desc.F(8);
  p.scaleY = desc.F(9);
  p.scaleZ = desc.F(10);
  p.fade = BgObjectFade{255, 0, 0};
  p.x = desc.F(2);
  p.y = desc.F(3);
  p.z = desc.F(4);
  FillModel(p.model, desc, 255);
}

SkyDomeParams SkyDomeParamsFrom(const BgObjectDesc& desc) {
  SkyDomeParams p;
  FillDome(p, desc);
  return p;
}

InfinityLoopParams InfinityLoopParamsFrom(const BgObjectDesc& desc) {
  InfinityLoopParams p;
  FillDome(p, desc);
  // The scroll settings are fixed here, not read from the descriptor: 24 tiles of 20 units make a
  // row of 480, and at speed 1 the offset repeats every 20 frames.
  p.scrollOffset = 0.0f;
  p.scrollSpeed = 1.0f;
  p.tileLength = 20.0f;
  p.tileCount = 24;
  return p;
}

// The position words 2-4 become the light's position. The angle words 5-7 are not used, since the
// flare's model is turned to the camera when drawn.
LensFlareParams LensFlareParamsFrom(const BgObjectDesc& desc) {
  LensFlareParams p;
  p.scaleX = desc.F(8);
  p.scaleY = desc.F(9);
  p.scaleZ = desc.F(10);
  FillModel(p.model, desc, 254);
  p.lightX = desc.F(2);
  p.lightY = desc.F(3);
  p.lightZ = desc.F(4);
  p.fade = BgObjectFade{0, 0, 0};
  return p;
}

// The block of a sky dome or endless scenery.
SkyDomeParams* DomeParamsOf(CTaskControlBase* task) {
  // The two classes are unrelated apart from their task base, so each needs its own cast. A null
  // task fails both casts and gives nullptr.
  if (auto* dome = dynamic_cast<CBgSkyDomeTask*>(task)) return dome->GetParams();
  if (auto* loop = dynamic_cast<CInfinityLoopBgTask*>(task)) return loop->GetParams();
  return nullptr;
}

LensFlareParams* FlareParamsOf(CTaskControlBase* task) {
  auto* flare = dynamic_cast<CLensFlare*>(task);
  return flare ? flare->GetParams() : nullptr;
}

// A member of the block of an entry's object, by the entry's kind; nullptr when the object is gone.
template <typename T>
T* BlockMember(const BgObjectEntry& entry, T SkyDomeParams::*domeMember, T LensFlareParams::*flareMember) {
  // The kind decides which of the two member pointers applies, as the blocks lay out their members
  // differently. This lets the setters below serve domes and flares alike.
  if (entry.kind == ENTRY_DOME) {
    SkyDomeParams* p = DomeParamsOf(entry.task.Get());
    return p ? &(p->*domeMember) : nullptr;
  }
  LensFlareParams* p = FlareParamsOf(entry.task.Get());
  return p ? &(p->*flareMember) : nullptr;
}

ModelItem* ModelOf(const BgObjectEntry& entry) {
  return BlockMember(entry, &SkyDomeParams::model, &LensFlareParams::model);
}

BgObjectFade* FadeOf(const BgObjectEntry& entry) {
  return BlockMember(entry, &SkyDomeParams::fade, &LensFlareParams::fade);
}

}  // namespace

void CBgTask::AddObject(FrameArgs* args, const BgObjectDesc& desc) {
  CTaskControlBase* task = nullptr;
  int32_t kind = ENTRY_DOME;
  switch (static_cast<BgObjectKind>(desc.I(0))) {
    case BgObjectKind::SkyDome:
      task = new CBgSkyDomeTask(SkyDomeParamsFrom(desc), this);
      break;
    case BgObjectKind::InfinityLoop:
      task = new CInfinityLoopBgTask(InfinityLoopParamsFrom(desc), this);
      break;
    case BgObjectKind::LensFlare:
      task = new CLensFlare(LensFlareParamsFrom(desc), this);
      kind = ENTRY_FLARE;
      break;
    default:
      // Leaving here keeps the list free of entries that never had a task.
      return;
  }
  // The id is not checked for duplicates: a second object with the same id is out of reach of the
  // object operations until the first is removed.
  objects.push_back(BgObjectEntry{desc.I(12), kind, TaskRef(task)});
  args->controller->AddTask(PRI_BACKGROUND, task);
}

// Searches in the order of adding. The result points into the vector, so it holds only until an
// entry is added or erased.
BgObjectEntry* CBgTask::FindObject(int32_t id) {
  auto it = std::find_if(objects.begin(), objects.end(), [id](const BgObjectEntry& e) { return e.id == id; });
  return it == objects.end() ? nullptr : &*it;
}

void CBgTask::RemoveObject(FrameArgs*, const BgObjectDesc& arguments) {
  BgObjectEntry* entry = FindObject(arguments.I(0));
  if (!entry) return;
  // The task is only marked dead here, not deleted. If it has already gone, its entry is still
  // dropped.
  if (CTaskControlBase* task = entry->task.Get()) task->dead = 1;
  // The pointer difference is the entry's index; after the erase, entry must not be used.
  objects.erase(objects.begin() + (entry - objects.data()));
}

void CBgTask::SetObjectAngles(FrameArgs*, const BgObjectDesc& arguments) {
  BgObjectEntry* entry = FindObject(arguments.I(0));
  // Flares have no angles in their block, so a flare's id is ignored.
  if (!entry || entry->kind != ENTRY_DOME) return;
  if (SkyDomeParams* p = DomeParamsOf(entry->task.Get())) {
    p->pitch = arguments.F(1);
    p->yaw = arguments.F(2);
    p->roll = arguments.F(3);
  }
}

void CBgTask::SetObjectPair(FrameArgs*, const BgObjectDesc& arguments) {
  BgObjectEntry* entry = FindObject(arguments.I(0));
  ModelItem* model = entry ? ModelOf(*entry) : nullptr;
  if (!model) return;
  // Words 1 and 2 are the texture scroll values of the model, for either kind of object.
  model->scrollU = arguments.F(1);
  model->scrollV = arguments.F(2);
}

void CBgTask::SetObjectAlpha(FrameArgs*, const BgObjectDesc& arguments) {
  BgObjectEntry* entry = FindObject(arguments.I(0));
  if (!entry) return;
  // A flare's alpha never becomes 0.
  const int32_t alpha = arguments.I(1);
  const int32_t lowest = entry->kind == ENTRY_DOME ? 0 : 1;
  // Values out of range are ignored, not clamped: 256 leaves the alpha as it was. A running fade
  // is not stopped and goes on from the new value.
  if (alpha < lowest || alpha > 255) return;
  if (BgObjectFade* fade = FadeOf(*entry)) fade->alpha = static_cast<uint8_t>(alpha);
}

void CBgTask::StartObjectFade(FrameArgs*, const BgObjectDesc& arguments) {
  BgObjectEntry* entry = FindObject(arguments.I(0));
  if (!entry) return;
  const int32_t frames = arguments.I(2);
  // A bad frame count leaves any running fade untouched; a good one replaces it.
  if (frames < 1 || frames > 255) return;
  if (BgObjectFade* fade = FadeOf(*entry)) {
    // The step is added once per frame: from alpha 255, step -5 over 50 frames ends at 5.
    fade->step = static_cast<int16_t>(arguments.I(1));
    fade->frames = frames;
  }
}
