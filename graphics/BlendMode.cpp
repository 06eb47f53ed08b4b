/*
 * Translates a blend mode number into Direct3D blend and sampler-0 filter states. Modes five apart
 * share one row of factors and differ in filtering. States that a branch does not send keep the
 * value set by earlier drawing.
 */
#include "graphics/BlendMode.h"

#include "platform/gfx/Device.h"

using namespace plat;

namespace {

// The device computes source * src + target * dest, so the ZERO / SRCCOLOR rows give target *
// source.
struct BlendRow {
  D3DBLEND src;
  D3DBLEND dest;
};

// Modes 1 to 5; 6 to 10 repeat them.
constexpr BlendRow BLEND_ROWS[5] = {
    {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},  // alpha
    {D3DBLEND_SRCALPHA, D3DBLEND_ONE},          // additive
    {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},         // multiply
    {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},         // multiply
    {D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO},     // invert
};

}  // namespace

void SetBlendStates(Device* device, int32_t mode, OpaqueVariant opaque) {
  if (mode < BLEND_OPAQUE || mode > BLEND_INVERT_SMOOTH) return;
  if (mode == BLEND_OPAQUE) {
    if (opaque == OpaqueVariant::FactorsOneZero) {
      device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
      device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    } else {
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    }
    return;
  }
  const bool smooth = IsSmoothBlend(mode);
  // Mode 7 gives (7 - 1) % 5 = 1, the additive row, as mode 2 does. Mode 0 has returned above, so
  // the index cannot be negative.
  const BlendRow& row = BLEND_ROWS[(mode - 1) % 5];
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device->SetRenderState(D3DRS_DESTBLEND, row.dest);
  device->SetRenderState(D3DRS_SRCBLEND, row.src);
  if (!smooth) {
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_NONE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_NONE);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    return;
  }
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  // Only the additive smooth mode also clears the mip filter.
  if (mode == BLEND_ADD_SMOOTH) device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
}
