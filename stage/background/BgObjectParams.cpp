/*
 * Steps an object's fade by one frame and builds the scale-and-turn matrix that domes and endless
 * scenery share.
 */
#include "stage/background/BgObjectParams.h"

void BgObjectFade::Run() {
  if (frames <= 0) return;
  --frames;
  const int32_t next = static_cast<int32_t>(alpha) + step;
  // A refused step still uses up its frame: at alpha 250 with step 10, the alpha stays 250 while
  // the frames run out.
  if (next >= 1 && next <= 255) alpha = static_cast<uint8_t>(next);
}

plat::D3DXMATRIX DomeScaleRotation(const SkyDomeParams& params) {
  plat::D3DXMATRIX scaling, rotation;
  plat::D3DXMatrixScaling(&scaling, params.scaleX, params.scaleY, params.scaleZ);
  plat::D3DXMatrixRotationYawPitchRoll(&rotation, BgRadians(params.yaw), BgRadians(params.pitch),
                                       BgRadians(params.roll));
  plat::D3DXMatrixMultiply(&scaling, &scaling, &rotation);
  return scaling;
}
