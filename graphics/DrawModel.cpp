// Model commands: transforms, the colour stage, the blend of the command and the subsets.
#include "graphics/CGraphic.h"
#include "graphics/CXFile.h"

using namespace plat;

namespace {

// Source and destination factor of one blend; the rows must stay in the order of ModelBlend.
struct ModelBlendRow {
  D3DBLEND src;
  D3DBLEND dest;
};

// ModelBlend 1 to 5.
constexpr ModelBlendRow MODEL_BLEND_ROWS[5] = {
    {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
    {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},
    {D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO},
};

// Any other value leaves the blend states as they stand.
void SetModelBlendStates(Device* device, int32_t blend) {
  if (blend == MODEL_BLEND_OPAQUE) {
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  } else if (blend >= MODEL_BLEND_ALPHA && blend <= MODEL_BLEND_INVERT) {
    // The table has no row for opaque, hence the minus one: blend 3 reads row 2, ZERO /
    // INVSRCCOLOR.
    const ModelBlendRow& row = MODEL_BLEND_ROWS[blend - 1];
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_SRCBLEND, row.src);
    device->SetRenderState(D3DRS_DESTBLEND, row.dest);
  }
}

}  // namespace

// Sets the transforms and states for one model, draws it through DrawSubsets and returns that
// result. The blend states are left as set, while the second texture stage and depth writing are
// put back.
HRESULT CXFile::Draw(const D3DMATRIX* view, const D3DMATRIX* projection, const D3DMATRIX* world, float scrollU,
                     float scrollV, int32_t blend, uint8_t alpha, uint32_t color) {
  Device* device = owner->device;
  device->SetTransform(D3DTS_WORLD, world);
  device->SetTransform(D3DTS_VIEW, view);
  device->SetTransform(D3DTS_PROJECTION, projection);
  // The shift is written into the mesh itself, so it adds up over draws: 0.01 per call has moved
  // the texture by 0.1 after ten calls.
  if (scrollU != 0.0f || scrollV != 0.0f) ScrollTexture(scrollU, scrollV);

  // The colour brightens the model additively and the alpha scales its opacity.
  const uint32_t rgb = color & 0xFFFFFF;
  const bool plain = alpha == 255 && rgb == 0;
  if (plain) {
    device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  } else {
    // Alpha 128 with colour 0x102030 gives the factor 0x80102030. Stage 1 adds its colour to the
    // output of stage 0 and multiplies the alpha by 128/255.
    device->SetRenderState(D3DRS_TEXTUREFACTOR, static_cast<uint32_t>(alpha) << 24 | rgb);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
    // Without depth writes, a see-through model does not hide what is drawn behind it later.
    device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
  }
  SetModelBlendStates(device, blend);
  const HRESULT hr = DrawSubsets();
  // Stage 1 would otherwise go on tinting whatever is drawn next.
  if (!plain) {
    device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  }
  return hr;
}

// Material, texture and mesh subset share one index. Without a mesh the count is 0 and the result
// S_OK; the first failing subset ends the loop and its code is returned.
HRESULT CXFile::DrawSubsets() {
  Device* device = owner->device;
  const uint32_t count = mesh ? materialCount : 0;
  HRESULT hr = S_OK;
  for (uint32_t i = 0; i < count; ++i) {
    device->SetMaterial(&materials[i]);
    device->SetTexture(0, textures[i]);
    hr = mesh->DrawSubset(i);
    if (FAILED(hr)) return hr;
  }
  device->SetTexture(0, nullptr);
  return hr;
}

void CXFile::ScrollTexture(float du, float dv) {
  // Only the one vertex layout the loader makes is known here.
  if (!mesh || mesh->GetFVF() != MESH_FVF) return;
  void* data = nullptr;
  // Lock flags of 0 keep the buffer's contents, which the loop needs because it adds to the old
  // coordinates. A failed lock leaves them unshifted.
  if (FAILED(mesh->LockVertexBuffer(0, &data))) return;
  auto* bytes = static_cast<uint8_t*>(data);
  for (uint32_t i = 0; i < mesh->GetNumVertices(); ++i) {
    // The cast to size_t makes the byte offset a size_t product; u and v are the two floats at
    // byte 24 of each vertex.
    float* uv = reinterpret_cast<float*>(bytes + static_cast<size_t>(i) * MESH_VERTEX_SIZE + 24);
    uv[0] += du;
    uv[1] += dv;
  }
  mesh->UnlockVertexBuffer();
}
