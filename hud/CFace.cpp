/*
 * Draws the character's face and moves it aside according to the player's height on the screen.
 * Move changes params.x, which Draw uses directly.
 */
#include "hud/CFace.h"

#include "core/FrameArgs.h"
#include "graphics/CDrawCache.h"
#include "hud/HudSprite.h"
#include "scenes/GameStatus.h"

namespace {

constexpr float FACE_TRIGGER_Y = 360.0f;

}  // namespace

CFace::CFace(const FaceParams& record) : params(record) {}

void CFace::Move(FrameArgs* args) {
  // The helper works on whichever coordinate it is given; passing x makes the slide horizontal.
  SlideOffTop(params.x, args->status->playerY > FACE_TRIGGER_Y, 5.0f, -48.0f, 2.0f, params.homeX);
}

void CFace::Pass2(FrameArgs* args) { FollowParent(args); }

void CFace::Draw(FrameArgs* args) {
  if (!args->drawCache) return;
  args->drawCache->AddSprite(HudSprite(HUD_CHARACTER_SLOT, 1, params.x, params.y), DRAW_SPRITE);
}

FaceParams* CFace::GetParams() { return &params; }
