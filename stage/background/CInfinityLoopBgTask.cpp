/*
 * Draws one model many times in a row along z, using the camera of the owning CBgTask. Move steps
 * the fade and slides the whole row, and Draw gives each tile the same scale and turn but its own
 * translation.
 */
#include "stage/background/CInfinityLoopBgTask.h"

#include "core/FrameArgs.h"
#include "graphics/CDrawCache.h"
#include "stage/background/CBgTask.h"

using namespace plat;

CInfinityLoopBgTask::CInfinityLoopBgTask(const InfinityLoopParams& params_, CBgTask* owner) : params(params_) {
  parent = TaskRef(owner);
}

void CInfinityLoopBgTask::Move(FrameArgs*) {
  params.fade.Run();
  params.scrollOffset += params.scrollSpeed;
  // At this point each tile has reached its neighbour's place, so starting over hides the jump.
  // With speed 1 and length 20 the offset runs from 0 to 19.
  if (params.scrollOffset >= params.tileLength) params.scrollOffset = 0.0f;
}

void CInfinityLoopBgTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CInfinityLoopBgTask::Draw(FrameArgs* args) {
  const BgTaskParams* bg = BgOwnerParams(*this);
  if (!bg) return;
  params.model.view = bg->view;
  params.model.projection = bg->projection;
  const D3DXMATRIX scaleRotation = DomeScaleRotation(params);
  // A count of 24 gives i from -12 to 11, so at offset 0 the tiles lie from z - 240 to z + 220
  // when 20 long.
  const int32_t half = params.tileCount / 2;
  for (int32_t i = -half; i < half; ++i) {
    D3DXMATRIX translation, world;
    D3DXMatrixTranslation(&translation, params.x, params.y,
                          static_cast<float>(i) * params.tileLength + params.scrollOffset + params.z);
    D3DXMatrixMultiply(&world, &scaleRotation, &translation);
    params.model.world = world;
    params.model.alpha = params.fade.alpha;
    args->drawCache->AddModel(params.model, DRAW_MODEL);
  }
}
