/*
 * Draws one background model through the camera of the CBgTask that owns it. Move steps the fade;
 * Draw then copies the owner's matrices and the faded alpha into the stored model and hands it to
 * the draw cache.
 */
#include "stage/background/CBgSkyDomeTask.h"

#include "core/FrameArgs.h"
#include "graphics/CDrawCache.h"
#include "stage/background/CBgTask.h"

using namespace plat;

CBgSkyDomeTask::CBgSkyDomeTask(const SkyDomeParams& params_, CBgTask* owner) : params(params_) {
  parent = TaskRef(owner);
}

void CBgSkyDomeTask::Move(FrameArgs*) { params.fade.Run(); }

void CBgSkyDomeTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CBgSkyDomeTask::Draw(FrameArgs* args) {
  const BgTaskParams* bg = BgOwnerParams(*this);
  if (!bg) return;
  params.model.view = bg->view;
  params.model.projection = bg->projection;
  D3DXMATRIX world = DomeScaleRotation(params);
  D3DXMATRIX translation;
  D3DXMatrixTranslation(&translation, params.x, params.y, params.z);
  // Translation is multiplied in last, so the position is neither scaled nor turned.
  D3DXMatrixMultiply(&world, &world, &translation);
  params.model.world = world;
  params.model.alpha = params.fade.alpha;
  args->drawCache->AddModel(params.model, DRAW_MODEL);
}
