/*
 * Turns deaths in the enemy and enemy-shot layers into gems, in two steps joined by the records
 * list. Pass2 empties the list and refills it through Collect, and the following Move makes one
 * CGemTask per record. SpawnGems does not empty the list, so a Pass2 has to come between two Moves
 * or the same gems would appear twice. The nearer the player is to the dying character, the higher
 * the level, which selects the gem character.
 */
#include "stage/chars/CGemGenarateSysTask.h"

#include <iterator>

#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "scenes/GameStatus.h"
#include "stage/chars/Angles.h"
#include "stage/chars/CCharTask.h"
#include "stage/chars/CGemTask.h"
#include "stage/data/CCharacterData.h"
#include "stage/data/GameDataError.h"

namespace {

constexpr int64_t GEM_GRID = 32;
// Far more gems than any drop of real data leaves; a bigger grid is the game-data error.
constexpr int64_t MAX_GEM_GRID = 4096;
constexpr int32_t ENERGY_FAMILIAR = 1;  // gains energy from every kill in full-gauge mode
constexpr uint32_t KILL_ENERGY = 200;

constexpr uint16_t GEM_OF_LEVEL[] = {85, 84, 83, 82, 81, 87};
constexpr uint16_t GEM_OTHER_LEVEL = 81;

// The nested margins of one case; the level is base + how many of them hold, widest first.
struct LevelRule {
  int32_t base;
  int32_t count;
  int32_t margins[4];
};

// Gives levels 0 to 4. A player 150 pixels left of the box and level with it is inside the margins
// 320 and 192 but not 128, so the level is 2 and the gem character 83.
constexpr LevelRule NORMAL_RULE = {0, 4, {320, 192, 128, 96}};
// The base of 1 makes this the one rule that can reach level 5, character 87.
constexpr LevelRule FULL_GAUGE_ENEMY_RULE = {1, 4, {320, 192, 128, 80}};
constexpr LevelRule FULL_GAUGE_SHOT_RULE = {1, 3, {192, 128, 96}};

int32_t Level(const GameStatus& status, const CCharTask& character, const LevelRule& rule) {
  int32_t level = rule.base;
  for (int32_t i = 0; i < rule.count; ++i) {
    // The margins shrink, so after one miss the narrower ones would miss too.
    if (!PointInExpandedBox(status.playerX, status.playerY, character.state.sprite.x, character.state.sprite.y,
                            character.state.hitBox, rule.margins[i]))
      break;
    ++level;
  }
  return level;
}

// The characters of one priority layer, in list order.
template <typename Visit>
void ForEachAt(FrameArgs* args, int32_t priority, Visit visit) {
  for (CTaskControlBase* task : args->controller->tasks) {
    if (task->priority < priority) continue;
    if (task->priority > priority) break;
    if (auto* character = dynamic_cast<CCharTask*>(task)) visit(*character);
  }
}

}  // namespace

bool PointInExpandedBox(float pointX, float pointY, float boxX, float boxY, const int32_t box[4], int32_t margin) {
  const float m = static_cast<float>(margin);
  const float left = (boxX + static_cast<float>(box[0])) - m;
  const float top = (boxY + static_cast<float>(box[1])) - m;
  const float right = (boxX + static_cast<float>(box[2])) + m;
  const float bottom = (boxY + static_cast<float>(box[3])) + m;
  return pointX >= left && pointX <= right && pointY >= top && pointY <= bottom;
}

uint16_t GemCharacter(int32_t level) {
  return level >= 0 && level < static_cast<int32_t>(std::size(GEM_OF_LEVEL)) ? GEM_OF_LEVEL[level] : GEM_OTHER_LEVEL;
}

CGemGenarateSysTask::CGemGenarateSysTask(const GemGenerateParams& record, FrameArgs*) : params(record) {}

void CGemGenarateSysTask::Move(FrameArgs* args) { SpawnGems(args); }

void CGemGenarateSysTask::Pass2(FrameArgs* args) {
  if (parent.IsSet() && parent.Dead()) dead = 1;
  // Swapping with an empty vector also gives up the old storage, which clear() would keep.
  std::vector<GemRecord>().swap(records);
  if (args->status->fullGaugeMode)
    CollectFullGauge(args);
  else
    CollectNormal(args);
}

void CGemGenarateSysTask::CollectNormal(FrameArgs* args) { Collect(args, false); }

void CGemGenarateSysTask::CollectFullGauge(FrameArgs* args) { Collect(args, true); }

void CGemGenarateSysTask::Collect(FrameArgs* args, bool fullGauge) {
  GameStatus& status = *args->status;
  ForEachAt(args, PRI_ENEMY, [&](CCharTask& enemy) {
    // An enemy needs a recorded hit as well as death, so one that a script merely marks dead
    // leaves no gems. Clearing the flag keeps the same hit from being counted again.
    if (!enemy.dead || enemy.HasLeftScreen() || !enemy.state.hitFlag) return;
    enemy.state.hitFlag = 0;
    if (fullGauge && status.familiar == ENERGY_FAMILIAR)
      status.familiarEnergy = static_cast<int32_t>(static_cast<uint32_t>(status.familiarEnergy) + KILL_ENERGY);
    const int32_t level = Level(status, enemy, fullGauge ? FULL_GAUGE_ENEMY_RULE : NORMAL_RULE);
    AddGemGrid(enemy.state.sprite.x, enemy.state.sprite.y, enemy.state.hitBox, level);
  });
  ForEachAt(args, PRI_ENEMY_SHOT, [&](CCharTask& shot) {
    // No hit is needed here, so shots cleared by a script can leave gems. The delay must equal
    // DEATH_DELAY exactly.
    if (!shot.dead || shot.DeathDelay() != DEATH_DELAY || shot.HasLeftScreen()) return;
    const int32_t level = Level(status, shot, fullGauge ? FULL_GAUGE_SHOT_RULE : NORMAL_RULE);
    records.push_back(GemRecord{shot.state.sprite.x, shot.state.sprite.y, level});
  });
}

void CGemGenarateSysTask::AddGemGrid(float x, float y, const int32_t box[4], int32_t level) {
  const int64_t ix = TruncToInt32(x);
  const int64_t iy = TruncToInt32(y);
  auto steps = [](int32_t from, int32_t to) {
    // Rounds up to match the loops below: a box from -24 to 24 gives (48 + 31) / 32 = 2 steps, at
    // -24 and 8. An empty or inverted side gives 0.
    return to > from ? (static_cast<int64_t>(to) - from + GEM_GRID - 1) / GEM_GRID : int64_t{0};
  };
  const int64_t cells = steps(box[0], box[2]) * steps(box[1], box[3]);
  // Checked before the loops, so an oversized box is reported before it can fill the list.
  if (cells > MAX_GEM_GRID) GameDataError("GemGrid", static_cast<uint64_t>(cells));
  for (int64_t gy = iy + box[1]; gy < iy + box[3]; gy += GEM_GRID)
    for (int64_t gx = ix + box[0]; gx < ix + box[2]; gx += GEM_GRID)
      records.push_back(GemRecord{static_cast<float>(gx), static_cast<float>(gy), level});
}

void CGemGenarateSysTask::SpawnGems(FrameArgs* args) {
  for (const GemRecord& gem : records) {
    // Asked again for each gem, because each one added takes up room.
    CheckCharacterRoom(args);
    const CharState record =
        BuildSpawnRecord(*args->charData, GemCharacter(gem.level), gem.x, gem.y, 0, 0.0f, -1.0f, nullptr, false);
    args->controller->AddTask(PRI_ITEM, new CGemTask(record, args));
  }
}
