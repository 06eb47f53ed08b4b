/*
 * Builds object descriptors and runs a lone background through the passes of a frame, so that
 * tests need no stage. The constructor links the scheduler and the draw cache through one
 * FrameArgs, which every pass and object operation then shares. A pass sets flags in it and lets
 * the controller run all tasks. Move comes before draw, because the objects draw with the view
 * built by the background's move step.
 */
#include "tests/stage/background_world.h"

#include "core/Priorities.h"

namespace q7test {

BgObjectDesc ObjectDesc(BgObjectKind kind, int32_t id, plat::D3DXVECTOR3 position, plat::D3DXVECTOR3 scale,
                        int32_t xfileSlot) {
  BgObjectDesc desc;
  desc.word[0] = static_cast<int32_t>(kind);
  desc.word[1] = xfileSlot;
  desc.SetF(2, position.x);
  desc.SetF(3, position.y);
  desc.SetF(4, position.z);
  for (int n = 5; n <= 7; ++n) desc.SetF(n, 0.0f);
  desc.SetF(8, scale.x);
  desc.SetF(9, scale.y);
  desc.SetF(10, scale.z);
  desc.word[12] = id;
  return desc;
}

BgObjectDesc Arguments(int32_t id, int32_t a, int32_t b, int32_t c) {
  BgObjectDesc desc;
  desc.word[0] = id;
  desc.word[1] = a;
  desc.word[2] = b;
  desc.word[3] = c;
  return desc;
}

BgObjectDesc FloatArguments(int32_t id, float a, float b, float c) {
  BgObjectDesc desc;
  desc.word[0] = id;
  desc.SetF(1, a);
  desc.SetF(2, b);
  desc.SetF(3, c);
  return desc;
}

BackgroundWorld::BackgroundWorld(CDrawCache* cache) {
  args.controller = &controller;
  args.drawCache = cache;
  // args must already point to the controller and the cache, because the new task receives it
  // here.
  bg = new CBgTask(&args);
  controller.AddTask(PRI_BACKGROUND, bg);
}

CTaskControlBase* BackgroundWorld::Add(const BgObjectDesc& desc) {
  // A descriptor of unknown kind adds nothing, so only a longer list shows that an object was
  // made.
  const size_t before = bg->objects.size();
  bg->AddObject(&args, desc);
  return bg->objects.size() > before ? bg->objects.back().task.Get() : nullptr;
}

void BackgroundWorld::Look(plat::D3DXVECTOR3 eye, plat::D3DXVECTOR3 at, plat::D3DXVECTOR3 up) {
  bg->QueueEyeMove(eye.x, eye.y, eye.z, 0);
  bg->QueueAtMove(at.x, at.y, at.z, 0);
  bg->QueueUpMove(up.x, up.y, up.z, 0);
}

void BackgroundWorld::Pass(uint8_t move, uint8_t second, uint8_t draw) {
  args.doMove = move;
  args.doPass2 = second;
  // Dead tasks leave the list in the finish step, which is tied to the draw pass; move passes
  // alone keep them.
  args.doDraw = args.doFinish = draw;
  controller.ExecuteAll(&args);
}

void BackgroundWorld::MovePass() { Pass(1, 0, 0); }
void BackgroundWorld::SecondPass() { Pass(0, 1, 0); }

void BackgroundWorld::DrawPass() {
  if (args.drawCache) args.drawCache->Clear();
  Pass(0, 0, 1);
}

void BackgroundWorld::Frame() {
  MovePass();
  SecondPass();
  DrawPass();
}

}  // namespace q7test
