/*
 * Draws a model at the light's position, turned to the camera, and a chain of nine additive
 * sprites across the screen. Draw queues the model first, then projects its centre with the same
 * world matrix; the sprites follow only if that point lies on the 640 x 480 screen. View and
 * projection come from the owning CBgTask.
 */
#include "stage/background/CLensFlare.h"

#include "core/FrameArgs.h"
#include "graphics/BlendMode.h"
#include "graphics/CDrawCache.h"
#include "stage/background/CBgTask.h"

using namespace plat;

namespace {

constexpr uint16_t FLARE_TEXTURE_SLOT = 7;
constexpr uint8_t FLARE_LAYER = 7;

struct FlareSprite {
  float k;  // position along the line from the light through the screen centre
  uint16_t rect;
  uint8_t alpha;
};

// A k of -1 would be the light itself, 0 the screen centre and 1 the point mirrored through the
// centre. Negative values therefore lie on the light's side.
constexpr FlareSprite FLARE_SPRITES[9] = {
    {-0.18f, 1, 99}, {-0.10f, 2, 186}, {-0.08f, 3, 89}, {0.15f, 4, 186}, {0.28f, 5, 165},
    {0.50f, 6, 150}, {0.80f, 7, 126},  {0.92f, 8, 120}, {1.00f, 9, 220},
};

}  // namespace

CLensFlare::CLensFlare(const LensFlareParams& params_, CBgTask* owner) : params(params_) { parent = TaskRef(owner); }

void CLensFlare::Move(FrameArgs*) { params.fade.Run(); }

void CLensFlare::Pass2(FrameArgs* args) { FollowParent(args); }

void CLensFlare::Draw(FrameArgs* args) {
  const BgTaskParams* bg = BgOwnerParams(*this);
  if (!bg) return;
  params.model.view = bg->view;
  params.model.projection = bg->projection;

  // The view's turn undone: the model faces the camera.
  D3DXMATRIX billboard;
  D3DXMatrixIdentity(&billboard);
  // The upper 3x3 of a look-at view is a pure rotation, so its transpose is its inverse. The
  // view's translation is left out, as the light's position is applied below.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) billboard.m[r][c] = bg->view.m[c][r];
  D3DXMATRIX scaling, translation, world;
  D3DXMatrixScaling(&scaling, params.scaleX, params.scaleY, params.scaleZ);
  D3DXMatrixTranslation(&translation, params.lightX, params.lightY, params.lightZ);
  D3DXMatrixMultiply(&world, &billboard, &scaling);
  D3DXMatrixMultiply(&world, &world, &translation);
  params.model.world = world;
  args->drawCache->AddModel(params.model, DRAW_MODEL);

  const D3DVIEWPORT9 viewport{0, 0, 640, 480, 0.0f, 1.0f};
  const D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f);
  D3DXVECTOR3 light;
  // The model's origin, taken through the world matrix, is the light's position; the result is in
  // pixels.
  D3DXVec3Project(&light, &origin, &viewport, &bg->projection, &bg->view, &world);
  const bool onScreen = light.x >= 0.0f && light.x <= 640.0f && light.y >= 0.0f && light.y <= 480.0f;
  // The model is already queued, so a light outside the screen loses only its sprites.
  if (!onScreen) return;

  // The vector runs from the light to the centre. For a light at (120, 140) it is (200, 100),
  // which puts the sprite with k 0.50 at (420, 290) and the one with k -0.10 at (300, 230).
  const float dx = 320.0f - light.x;
  const float dy = 240.0f - light.y;
  for (const FlareSprite& flare : FLARE_SPRITES) {
    SpriteItem item;
    item.layer = FLARE_LAYER;
    item.x = dx * flare.k + 320.0f;
    item.y = dy * flare.k + 240.0f;
    item.textureSlot = FLARE_TEXTURE_SLOT;
    item.scaleX = 2.0f;
    item.scaleY = 2.0f;
    item.scaleZ = 1.0f;
    item.rectIndex = flare.rect;
    item.blendMode = BLEND_ADD;
    item.alpha = flare.alpha;
    item.color = 0xFFFFFF;
    args->drawCache->AddSprite(item, DRAW_SPRITE);
  }
}
