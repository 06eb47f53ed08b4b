/*
 * Turns key input into the player's movement, shots and bombs, and applies hits to the shared
 * GameStatus. OpPlayerControl sets type, speed and direction, then calls UpdateShots, where
 * TrackButton reduces each button to pulses and a tap window and Fire turns those into type labels
 * or signals to the children. MoveStep applies speed and direction and publishes the position in
 * GameStatus. OnHit settles the cost of a hit, and Draw adds the overlays. The charging flag links
 * these: Fire sets it and IsSlow reads it for both speed and drawing.
 */
#include "stage/chars/CPlayerTask.h"

#include <algorithm>

#include "core/FrameArgs.h"
#include "graphics/CDrawCache.h"
#include "scenes/GameStatus.h"
#include "stage/chars/Angles.h"
#include "stage/data/CCharacterData.h"
#include "stage/data/GameDataError.h"

namespace {

// Labels the class sets on the player.
constexpr int32_t LABEL_LEVEL = 1;
constexpr int32_t LABEL_UP = 2;
constexpr int32_t LABEL_DOWN = 3;
constexpr int32_t LABEL_FRONT_SHOT = 4;
constexpr int32_t LABEL_REAR_SHOT = 5;
constexpr int32_t LABEL_FRONT_SHOT_UP = 6;
constexpr int32_t LABEL_REAR_SHOT_UP = 7;
constexpr int32_t LABEL_FRONT_SHOT_DOWN = 8;
constexpr int32_t LABEL_REAR_SHOT_DOWN = 9;
constexpr int32_t LABEL_DEATH = 10;
constexpr int32_t LABEL_BOMB = 14;
// Labels sent to the children (the familiars).
constexpr int32_t LABEL_CHARGE_END = 25;
constexpr int32_t LABEL_CHARGE_FRONT = 26;
constexpr int32_t LABEL_CHARGE_REAR = 27;

constexpr KeyBits BUTTON_MASK[PLAYER_BUTTON_COUNT] = {KEY_SHOT_FRONT, KEY_SHOT_REAR, KEY_BOMB};
constexpr int SLOWMOVE_ACTION = 4;  // KEY_SLOWMOVE in the hold counters
constexpr int32_t LONG_PRESS_FRAMES = 12;
// Set again on each frame the key is down, so a released button goes on firing until it runs out.
constexpr int32_t TAP_WINDOW_FRAMES = 40;
constexpr float SLOW_FACTOR = 0.4f;
constexpr int32_t IDLE_ENERGY_GAIN = 30;
constexpr int32_t BOMB_GAUGE_COST = 20000;
constexpr int32_t HIT_GAUGE_COST = 65535;
constexpr int32_t BOMBS_AFTER_DEATH = 4;
constexpr int32_t SHIELD_FAMILIAR = 2;  // spends a bomb in place of a life

constexpr float SCREEN_RIGHT = 640.0f;
constexpr float SCREEN_BOTTOM = 480.0f;

constexpr uint32_t HIT_TINT = 0xFF6622;
constexpr uint32_t NO_TINT = 0xFFFFFF;
constexpr uint16_t SYSTEM_SLOT = 4;
constexpr uint16_t SLOW_INDICATOR_RECT = 394;
constexpr uint16_t AURA_RECT = 398;
constexpr uint8_t AURA_ALPHA = 96;

// Direction of each direction code (bit 1 right, 2 down, 4 left, 8 up); -1 keeps the last one.
constexpr int32_t DIRECTION_OF_CODE[16] = {-1, 0, 3072, 3584, 2048, -1, 2560, -1,
                                           1024, 512, -1, -1, 1536, -1, -1, -1};

struct FamiliarSpawn {
  int32_t familiar;
  uint16_t charId;
  float x;
  float y;
};

// A familiar gets every row with its number: 0 and 1 have two rows each, 2 has one, any other
// value none.
constexpr FamiliarSpawn FAMILIARS[] = {
    {0, 10, -32.0f, -48.0f}, {0, 9, -32.0f, 48.0f}, {1, 43, -32.0f, -48.0f},
    {1, 40, -32.0f, 48.0f},  {2, 53, -32.0f, -48.0f},
};

int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The 64-bit difference cannot overflow before the clamp: 15000 less 20000 gives 0.
int32_t LessNotBelowZero(int32_t value, int32_t cost) {
  return static_cast<int32_t>(std::max<int64_t>(static_cast<int64_t>(value) - cost, 0));
}

int Index(PlayerButton button) { return static_cast<int>(button); }

// Builds an overlay at the position, offset and layer of another sprite; its rotation and scale
// are not taken over.
SpriteItem SystemSprite(const SpriteItem& at, uint16_t rect, uint8_t alpha, int32_t blendMode) {
  SpriteItem item;
  item.layer = at.layer;
  item.x = at.x;
  item.y = at.y;
  item.z = 1.0f;
  item.offsetX = at.offsetX;
  item.offsetY = at.offsetY;
  item.textureSlot = SYSTEM_SLOT;
  item.rectIndex = rect;
  item.alpha = alpha;
  item.blendMode = blendMode;
  item.scaleX = item.scaleY = item.scaleZ = 1.0f;
  item.color = NO_TINT;
  return item;
}

}  // namespace

CPlayerTask::CPlayerTask(const CharState& record, FrameArgs* args) : CCharTask(record, args) {}

void CPlayerTask::SetConstants(int32_t shotInterval, int32_t bombInterval) {
  grazeBox[0] = -32;
  grazeBox[1] = -32;
  grazeBox[2] = 32;
  grazeBox[3] = 32;
  interval[Index(PlayerButton::Front)] = shotInterval;
  interval[Index(PlayerButton::Rear)] = shotInterval;
  interval[Index(PlayerButton::Bomb)] = bombInterval;
}

CPlayerTask01::CPlayerTask01(const CharState& record, FrameArgs* args) : CPlayerTask(record, args) {
  SetConstants(4, 120);
}

CPlayerTask02::CPlayerTask02(const CharState& record, FrameArgs* args) : CPlayerTask(record, args) {
  // With 90 frames between shots, longer than the 40-frame tap window, one short press gives a
  // single shot; the interval of 4 in the other classes gives a burst.
  SetConstants(90, 120);
}

CPlayerTask03::CPlayerTask03(const CharState& record, FrameArgs* args) : CPlayerTask(record, args) {
  SetConstants(4, 120);
}

CPlayerTask04::CPlayerTask04(const CharState& record, FrameArgs* args) : CPlayerTask(record, args) {
  SetConstants(4, 120);
}

void CPlayerTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CPlayerTask::GetGrazeBox(int32_t box[4]) { std::copy(grazeBox, grazeBox + 4, box); }

// OpPlayerControl asks this before UpdateShots changes charging, so with autoslowmove a charge
// begun in one call slows the movement only from the next call.
bool CPlayerTask::IsSlow(FrameArgs* args) const {
  return (charging && args->status->autoslowmove) || args->keyInput->holdCount[SLOWMOVE_ACTION] > 0;
}

void CPlayerTask::OpPlayerControl(FrameArgs* args, const ScriptInstruction&) {
  state.pc = WrapAdd(state.pc, 1);
  const KeyBits keys = args->keyInput->keyWord;
  if (!(keys & (KEY_UP | KEY_DOWN))) SetTypeByLabel(args, LABEL_LEVEL);
  int code = 0;
  if (keys & KEY_RIGHT) code = 1;
  if (keys & KEY_DOWN) {
    code |= 2;
    SetTypeByLabel(args, LABEL_DOWN);
  }
  if (keys & KEY_LEFT) code |= 4;
  if (keys & KEY_UP) {
    code |= 8;
    SetTypeByLabel(args, LABEL_UP);
  }

  if (code == 0) {
    state.speed = 0.0f;
  } else {
    const float speed = Definition(args).speed;
    state.speed = IsSlow(args) ? speed * SLOW_FACTOR : speed;
  }

  UpdateShots(args, keys);

  // Right with up gives 1 | 8 = 9, entry 512, halfway between right (0) and up (1024).
  if (DIRECTION_OF_CODE[code] >= 0) state.direction = static_cast<int16_t>(DIRECTION_OF_CODE[code]);

  GameStatus& status = *args->status;
  if (!status.fullGaugeMode && keys == 0) status.familiarEnergy = WrapAdd(status.familiarEnergy, IDLE_ENERGY_GAIN);
}

// The pulses are cleared first, so each lasts for one call. Held frames 1 to 11 keep the tap
// window at 40, frame 12 raises startPulse and closes the window, and the first frame with the key
// up after that raises releasePulse.
void CPlayerTask::TrackButton(FrameArgs*, KeyBits keys, PlayerButton button) {
  const int b = Index(button);
  startPulse[b] = 0;
  releasePulse[b] = 0;
  if (keys & BUTTON_MASK[b]) {
    heldFrames[b] = WrapAdd(heldFrames[b], 1);
    tapWindow[b] = TAP_WINDOW_FRAMES;
  } else {
    heldFrames[b] = 0;
    if (tapWindow[b] > 0) --tapWindow[b];
  }
  if (heldFrames[b] == LONG_PRESS_FRAMES && !longPress[b]) {
    startPulse[b] = 1;
    longPress[b] = 1;
    tapWindow[b] = 0;
  }
  if (heldFrames[b] == 0 && longPress[b]) {
    releasePulse[b] = 1;
    longPress[b] = 0;
  }
  // The key-down branch above has reopened the window; it must be closed again or a held charge
  // would also fire taps.
  if (heldFrames[b] > LONG_PRESS_FRAMES && longPress[b]) tapWindow[b] = 0;
}

void CPlayerTask::ResetButton(FrameArgs*, PlayerButton button) {
  const int b = Index(button);
  longPress[b] = 0;
  tapWindow[b] = 0;
  heldFrames[b] = 0;
}

void CPlayerTask::UpdateShots(FrameArgs* args, KeyBits keys) {
  // Clears the button state and sends the charge end on every call while shots are disabled, even
  // if nothing was charging. Cooldowns stand still meanwhile.
  if (args->status->shotsDisabled) {
    ResetButton(args, PlayerButton::Front);
    ResetButton(args, PlayerButton::Rear);
    ResetButton(args, PlayerButton::Bomb);
    Fire(args, keys, PlayerButton::Front, FireMode::ChargeRelease);
    Fire(args, keys, PlayerButton::Rear, FireMode::ChargeRelease);
    return;
  }
  TrackButton(args, keys, PlayerButton::Front);
  TrackButton(args, keys, PlayerButton::Rear);
  TrackButton(args, keys, PlayerButton::Bomb);
  // A button in a long press resets the other on each call, so the other can neither keep a tap
  // window nor count up to its own long press. Front is tested first, so it keeps its state when
  // both reach frame 12 together.
  if (longPress[Index(PlayerButton::Front)]) ResetButton(args, PlayerButton::Rear);
  if (longPress[Index(PlayerButton::Rear)]) ResetButton(args, PlayerButton::Front);
  for (int32_t& frames : cooldown)
    if (frames > 0) --frames;

  for (PlayerButton button : {PlayerButton::Front, PlayerButton::Rear}) {
    const int b = Index(button);
    if (startPulse[b]) Fire(args, keys, button, FireMode::ChargeStart);
    if (releasePulse[b]) Fire(args, keys, button, FireMode::ChargeRelease);
    // A shot needs an open window and a spent cooldown. A one-frame press with interval 4 fires at
    // frames 0, 4, 8 and so on up to 36, ten shots, before the window of 40 runs out.
    if (tapWindow[b] > 0 && cooldown[b] == 0) {
      cooldown[b] = interval[b];
      Fire(args, keys, button, FireMode::Tap);
    }
  }
  const int bomb = Index(PlayerButton::Bomb);
  if (tapWindow[bomb] > 0 && cooldown[bomb] == 0) {
    cooldown[bomb] = interval[bomb];
    Fire(args, keys, PlayerButton::Bomb, FireMode::Tap);
  }
}

bool CPlayerTask::Fire(FrameArgs* args, KeyBits keys, PlayerButton button, FireMode mode) {
  if (button == PlayerButton::Bomb) {
    // The bomb has no charge: a long press only closes its tap window, so a held key does not
    // repeat the bomb.
    if (mode != FireMode::Tap) return true;
    GameStatus& status = *args->status;
    if (status.bombs > 0) {
      --status.bombs;
      SetTypeByLabel(args, LABEL_BOMB);
      int32_t cap = 0;
      if (status.fullGaugeMode && FamiliarEnergyCap(status.familiar, cap)) status.familiarEnergy = cap;
      status.gemGauge = LessNotBelowZero(status.gemGauge, BOMB_GAUGE_COST);
    }
    // Drops pending shots too, and does so even when no bomb was left.
    std::fill(tapWindow, tapWindow + PLAYER_BUTTON_COUNT, 0);
    return true;
  }
  const bool front = button == PlayerButton::Front;
  switch (mode) {
    case FireMode::ChargeStart:
      SignalChildren(args, front ? LABEL_CHARGE_FRONT : LABEL_CHARGE_REAR);
      charging = 1;
      std::fill(tapWindow, tapWindow + PLAYER_BUTTON_COUNT, 0);
      break;
    case FireMode::ChargeRelease:
      SignalChildren(args, LABEL_CHARGE_END);
      charging = 0;
      std::fill(tapWindow, tapWindow + PLAYER_BUTTON_COUNT, 0);
      break;
    case FireMode::Tap:
      if (keys & KEY_UP)
        SetTypeByLabel(args, front ? LABEL_FRONT_SHOT_UP : LABEL_REAR_SHOT_UP);
      else if (keys & KEY_DOWN)
        SetTypeByLabel(args, front ? LABEL_FRONT_SHOT_DOWN : LABEL_REAR_SHOT_DOWN);
      else
        SetTypeByLabel(args, front ? LABEL_FRONT_SHOT : LABEL_REAR_SHOT);
      break;
  }
  return true;
}

// Every path returns false and dead is left alone: the player's end goes through the death label.
// In full-gauge mode a hit costs all the familiar energy and nothing else; otherwise it costs gem
// gauge and then either all the bombs or one hit point.
bool CPlayerTask::OnHit(FrameArgs* args) {
  if (!state.hitFlag) return false;
  // Cleared before the invincibility test, so a hit taken while invincible is dropped and not kept
  // for later.
  state.hitFlag = 0;
  GameStatus& status = *args->status;
  if (status.invincibleCount > 0 || state.collisionType != 1) return false;
  if (status.fullGaugeMode) {
    status.familiarEnergy = 0;
    return false;
  }
  status.gemGauge = LessNotBelowZero(status.gemGauge, HIT_GAUGE_COST);
  if (status.familiar == SHIELD_FAMILIAR && status.bombs > 0) {
    status.bombs = 0;
    SetTypeByLabel(args, LABEL_BOMB);
    return false;
  }
  // With hp 0 the first counted hit gives -1 and the death label; with hp 2 the second one does.
  state.hp = WrapAdd(state.hp, -1);
  if (state.hp <= 0) {
    status.bombs = BOMBS_AFTER_DEATH;
    status.blurCount = 0;
    status.slowBulletCount = 0;
    SetTypeByLabel(args, LABEL_DEATH);
  }
  return false;
}

void CPlayerTask::MoveStep(FrameArgs* args) {
  GameStatus& status = *args->status;
  status.prevPlayerX = state.sprite.x;
  status.prevPlayerY = state.sprite.y;
  // The angle must be normalised first because it indexes the tables; the sine is negated since
  // screen y grows downwards.
  const int32_t d = NormaliseAngle(state.direction);
  state.localX = state.localX + COS_TABLE[d] * state.speed;
  state.localY = state.localY + NEG_SIN_TABLE[d] * state.speed;
  auto* owner = dynamic_cast<CCharTask*>(parent.Get());
  state.sprite.x = owner ? owner->state.sprite.x + state.localX : state.localX;
  state.sprite.y = owner ? owner->state.sprite.y + state.localY : state.localY;
  state.sprite.z = owner ? owner->state.sprite.z + state.localZ : state.localZ;
  switch (state.collisionType) {
    case 0:
      if (IsOffScreen(state.sprite.x, state.sprite.y)) {
        dead = 1;
        state.leftScreen = 1;
      }
      break;
    case 1:
      // The local position is clamped too: without an owner, 638 plus a speed of 5 is 643 and goes
      // back to 640, so no excess builds up that the player would have to walk back.
      state.localX = std::clamp(state.localX, 0.0f, SCREEN_RIGHT);
      state.localY = std::clamp(state.localY, 0.0f, SCREEN_BOTTOM);
      state.sprite.x = std::clamp(state.sprite.x, 0.0f, SCREEN_RIGHT);
      state.sprite.y = std::clamp(state.sprite.y, 0.0f, SCREEN_BOTTOM);
      break;
    default:
      break;
  }
  status.playerX = state.sprite.x;
  status.playerY = state.sprite.y;
}

void CPlayerTask::OpSpawnFamiliars(FrameArgs* args, const ScriptInstruction&) {
  state.pc = WrapAdd(state.pc, 1);
  const int32_t familiar = args->status->familiar;
  for (const FamiliarSpawn& spawn : FAMILIARS)
    if (spawn.familiar == familiar) Spawn(args, spawn.charId, spawn.x, spawn.y, 0, 0.0f, -1, 0.0f, this);
}

void CPlayerTask::Draw(FrameArgs* args) {
  const CharType& type = CurrentType(args);
  if (type.flags & CHARTYPE_HIDDEN) return;
  if (state.animFrame < 0 || state.animFrame >= CHARTYPE_SPRITE_COUNT)
    GameDataError("CharType.sprites", static_cast<uint32_t>(state.animFrame));
  state.sprite.rectIndex = type.sprites[state.animFrame];
  state.sprite.color = state.hitFlag ? HIT_TINT : NO_TINT;
  if (type.flags & CHARTYPE_DRAW_HIT_BOX) {
    plat::RECT box{state.hitBox[0], state.hitBox[1], state.hitBox[2], state.hitBox[3]};
    args->drawCache->AddRectOutline(state.sprite, box, DRAW_RECT_OUTLINE);
  } else {
    args->drawCache->AddSprite(state.sprite, DRAW_SPRITE);
  }

  if (IsSlow(args)) args->drawCache->AddSprite(SystemSprite(state.sprite, SLOW_INDICATOR_RECT, 255, 1), DRAW_SPRITE);

  const GameStatus& status = *args->status;
  int32_t cap = 0;
  if (status.fullGaugeMode && FamiliarEnergyCap(status.familiar, cap)) {
    SpriteItem aura = SystemSprite(state.sprite, AURA_RECT, AURA_ALPHA, 2);
    // The scale follows the energy, reaching 5 at the cap: half the cap gives 2.5.
    aura.scaleX = aura.scaleY = 5.0f * static_cast<float>(status.familiarEnergy) / static_cast<float>(cap);
    aura.rotZ = static_cast<float>(state.age % 4096);
    args->drawCache->AddSprite(aura, DRAW_SPRITE);
  }
}
