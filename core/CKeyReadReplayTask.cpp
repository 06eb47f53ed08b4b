/*
 * Loads a recorded demo when the task is made, then lets the status's frame count pick the key
 * word on each Move, so playback follows that counter and keeps no position of its own.
 */
#include "core/CKeyReadReplayTask.h"

#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "graphics/CDrawCache.h"
#include "scenes/GameStatus.h"

namespace {

// Demo files by GameStatus.stageIndex.
constexpr const char* DEMO_FILES[] = {"autodemo1.rep", "autodemo2.rep", "autodemo3.rep", "autodemo4.rep"};
// Guards the index into DEMO_FILES, so it must change with the table.
constexpr int32_t DEMO_FILE_COUNT = 4;

}  // namespace

CKeyReadReplayTask::CKeyReadReplayTask(const uint32_t& record, FrameArgs* args) : CKeyReadTask(record) {
  const int32_t stage = args->status->stageIndex;
  if (stage >= 0 && stage < DEMO_FILE_COUNT) fileName = DEMO_FILES[stage];
  args->keyInput->LoadReplay(fileName);
}

CKeyReadReplayTask::~CKeyReadReplayTask() = default;

void CKeyReadReplayTask::Move(FrameArgs* args) {
  // As an unsigned value a negative count turns huge, so the one comparison sends it to the title
  // too.
  const uint32_t frame = static_cast<uint32_t>(args->status->frameCount);
  if (frame < DEMO_FRAMES) {
    args->keyInput->keyWord = args->keyInput->demoBuffer[frame];
  } else {
    args->status->scene = static_cast<int16_t>(SceneId::Title);
  }
}

void CKeyReadReplayTask::Draw(FrameArgs* args) {
  SpriteItem item;
  item.layer = 7;
  item.x = 500.0f;
  item.y = 396.0f;
  item.z = 1.0f;
  item.width = 0.0f;
  item.height = 0.0f;
  item.textureSlot = 4;
  item.scaleX = 1.3f;
  item.scaleY = 1.3f;
  item.scaleZ = 1.0f;
  item.rotX = 0.0f;
  // The angle grows by 16 a frame and starts over after 256: frame 255 gives 4080, frame 256 gives
  // 0.
  item.rotY = static_cast<float>((args->status->frameCount & 255) * 16);
  item.rotZ = 0.0f;
  item.rectIndex = 339;
  item.blendMode = 6;
  item.alpha = 255;
  item.color = 0xFFFFFF;
  item.offsetX = 0.0f;
  item.offsetY = 0.0f;
  args->drawCache->AddSprite(item, DRAW_SPRITE);
}
