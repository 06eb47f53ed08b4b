/*
 * Provides the steps that both select screens have in common: spawning and deleting pieces,
 * reading decide and cancel, and building the background. The key step keeps no state of its own;
 * the caller passes its frame count and latches, and counts the frame before calling.
 */
#include "screens/CChrSelectATaskShared.h"

#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "screens/SpawnMenuCharacter.h"
#include "stage/background/CBgTask.h"
#include "stage/chars/Angles.h"

namespace {

constexpr int32_t CAMERA_MOVE_PAIRS = 512;
constexpr float SKY_SCROLL_U = 0.008f;

// Words not set here stay zero. The id in word 12 differs between the two domes.
BgObjectDesc SkyDome(int32_t id, int32_t xfileSlot, float y) {
  BgObjectDesc desc{};
  desc.word[0] = static_cast<int32_t>(BgObjectKind::SkyDome);
  desc.word[1] = xfileSlot;
  desc.SetF(2, 0.0f);
  desc.SetF(3, y);
  desc.SetF(4, 0.0f);
  for (int n = 8; n <= 10; ++n) desc.SetF(n, 1.0f);
  desc.word[12] = id;
  return desc;
}

}  // namespace

CCharTask* SpawnSelectPiece(FrameArgs* args, const SelectPiece& piece, int32_t kind, CTaskControlBase* parentTask) {
  return SpawnMenuCharacter(args, piece.id, piece.x, piece.y, 0, 0.0f, kind, 0.0f, parentTask);
}

void DeleteSelectPieces(FrameArgs* args, bool withEnemy) {
  args->controller->DeleteTasks(PRI_ENEMY_SHOT);
  if (withEnemy) args->controller->DeleteTasks(PRI_ENEMY);
  args->controller->DeleteTasks(PRI_PLAYER_SHOT);
}

SelectDecision StepSelectDecision(KeyBits keyWord, int32_t stateFrames, uint8_t* latches) {
  SelectDecision decision;
  // Returns before KeyPressed is reached, so the latches are not touched during the delay either.
  // The keys are first looked at when stateFrames is 21.
  if (stateFrames <= SELECT_KEY_DELAY) return decision;
  decision.decide = KeyPressed(keyWord, KEY_SHOT_FRONT, latches[2]);
  decision.cancel = KeyPressed(keyWord, KEY_SHOT_REAR, latches[3]);
  return decision;
}

CBgTask* CreateSelectBackground(FrameArgs* args) {
  auto* bg = new CBgTask(args);
  args->controller->AddTask(PRI_BACKGROUND, bg);
  bg->AddObject(args, SkyDome(0, 0, -0.05f));
  bg->AddObject(args, SkyDome(1, 2, 0.0f));
  BgObjectDesc scroll{};
  scroll.word[0] = 1;
  scroll.SetF(1, SKY_SCROLL_U);
  scroll.SetF(2, 0.0f);
  bg->SetObjectPair(args, scroll);

  // These three set the starting view, with 0 as the last argument, and must be queued ahead of
  // the random moves.
  bg->QueueEyeMove(0.0f, 1.0f, -0.001f, 0);
  bg->QueueAtMove(0.0f, 1.0f, 1.0f, 0);
  bg->QueueUpMove(0.0f, 50.0f, 0.0001f, 0);
  for (int32_t i = 0; i < CAMERA_MOVE_PAIRS; ++i) {
    // Each draw goes into its own local because C++ doesn't fix the order in which call arguments
    // are evaluated; drawing inside the calls could change the path.
    const int a = Random() % 30;
    const int b = Random() % 6;
    const int c = Random() % 20;
    const int d = Random() % 20;
    const int e = Random() % 50;
    // The value is dropped, but the call advances the sequence: without it f, g and every later
    // draw would change.
    Random();
    const int f = Random() % 350;
    const int g = Random() % 400;
    // With draws from 0 up, the look-at x runs from -15 to 14, y from -2 to 3, and the last
    // argument from 120 to 469.
    bg->QueueAtMove(static_cast<float>(a - 15), static_cast<float>(b - 2), static_cast<float>(c), f + 120);
    bg->QueueUpMove(static_cast<float>(d - 15), static_cast<float>(e - 15), 0.00001f, g + 300);
  }
  return bg;
}
