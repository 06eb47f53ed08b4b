// The sprite batch of the font: screen-space textured quads between Begin and End.
#include <vector>

#include "platform/gfx/D3DXFont.h"

namespace plat {

namespace {

constexpr uint32_t QUAD_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct QuadVertex {
  float x, y, z, rhw;
  D3DCOLOR colour;
  float u, v;
};
// The size is also the stride given to DrawPrimitiveUP: 16 bytes of position, 4 of colour and 8 of
// texture coordinates. The field order has to match QUAD_FVF.
static_assert(sizeof(QuadVertex) == 28);

enum class Kind { Render, Stage, Sampler };

// Serves in both directions: as a value to set in the tables below, and as an old value kept in
// saved_. The index is ignored for render states.
struct StateValue {
  Kind kind;
  uint32_t index;  // stage or sampler
  uint32_t type;
  uint32_t value;
};

// What Begin sets: textured quads coloured by their vertices, no depth, no culling, no fog or light.
constexpr StateValue COMMON_STATES[] = {
    {Kind::Render, 0, D3DRS_ALPHATESTENABLE, 0},
    {Kind::Render, 0, D3DRS_CULLMODE, D3DCULL_NONE},
    {Kind::Render, 0, D3DRS_ZENABLE, D3DZB_FALSE},
    {Kind::Render, 0, D3DRS_ZWRITEENABLE, 0},
    {Kind::Render, 0, D3DRS_LIGHTING, 0},
    {Kind::Render, 0, D3DRS_FOGENABLE, 0},
    {Kind::Render, 0, D3DRS_FILLMODE, D3DFILL_SOLID},
    {Kind::Stage, 0, D3DTSS_COLOROP, D3DTOP_MODULATE},
    {Kind::Stage, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {Kind::Stage, 0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {Kind::Stage, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {Kind::Stage, 0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {Kind::Stage, 0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {Kind::Stage, 1, D3DTSS_COLOROP, D3DTOP_DISABLE},
    {Kind::Stage, 1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
    {Kind::Sampler, 0, D3DSAMP_MAGFILTER, D3DTEXF_POINT},
    {Kind::Sampler, 0, D3DSAMP_MINFILTER, D3DTEXF_POINT},
    {Kind::Sampler, 0, D3DSAMP_MIPFILTER, D3DTEXF_NONE},
    {Kind::Sampler, 0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
    {Kind::Sampler, 0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
};
// Set only when Begin gets D3DXSPRITE_ALPHABLEND; without the flag the caller's blend states stay
// in force.
constexpr StateValue ALPHA_STATES[] = {
    {Kind::Render, 0, D3DRS_ALPHABLENDENABLE, 1},
    {Kind::Render, 0, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {Kind::Render, 0, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
};

// Begin records each state before changing it, DrawTexels draws at once without queueing, and End
// writes the records back. Draws are accepted only between the two calls. The sprite holds a
// reference to its device for its whole life.
class Sprite : public D3DXSprite {
 public:
  explicit Sprite(Device* device) : device_(device) { device_->AddRef(); }
  ~Sprite() override { device_->Release(); }

  HRESULT Begin(uint32_t flags) override {
    // A nested Begin is refused because clearing saved_ would lose the caller's values that End
    // has to put back.
    if (begun_) return D3DERR_INVALIDCALL;
    begun_ = true;
    saved_.clear();
    device_->GetFVF(&savedFvf_);
    for (const StateValue& s : COMMON_STATES) Apply(s);
    if (flags & D3DXSPRITE_ALPHABLEND)
      for (const StateValue& s : ALPHA_STATES) Apply(s);
    device_->SetFVF(QUAD_FVF);
    return S_OK;
  }

  HRESULT End() override {
    if (!begun_) return D3DERR_INVALIDCALL;
    begun_ = false;
    // Newest first, so that a state listed twice in the tables would still end at the value it had
    // before Begin.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Set(*it);
    device_->SetFVF(savedFvf_);
    return S_OK;
  }

  // Nothing to free or rebuild: the quads live on the stack and the sprite creates no device
  // resources.
  HRESULT OnLostDevice() override { return S_OK; }
  HRESULT OnResetDevice() override { return S_OK; }

  HRESULT DrawTexels(Texture* texture, uint32_t texWidth, uint32_t texHeight, const RECT& source, int x, int y,
                     D3DCOLOR colour) override {
    // The texture sizes are divisors below, so zero is refused here.
    if (!begun_ || texWidth == 0 || texHeight == 0) return D3DERR_INVALIDCALL;
    // Pixel centres sit on integers: the quad's edges lie half a pixel outside them.
    const float left = static_cast<float>(x) - 0.5f;
    const float top = static_cast<float>(y) - 0.5f;
    // With x = 10 and a source 8 wide, left is 9.5 and right is 17.5. That covers the pixel
    // centres 10 to 17, one texel to each pixel.
    const float right = left + static_cast<float>(source.right - source.left);
    const float bottom = top + static_cast<float>(source.bottom - source.top);
    const float w = static_cast<float>(texWidth), h = static_cast<float>(texHeight);
    // Texels become fractions of the texture: source.left 64 in a width of 256 gives u = 0.25.
    const float uL = static_cast<float>(source.left) / w, uR = static_cast<float>(source.right) / w;
    const float vT = static_cast<float>(source.top) / h, vB = static_cast<float>(source.bottom) / h;
    // Strip order: the two triangles share the edge from top right to bottom left.
    const QuadVertex quad[4] = {{left, top, 0.0f, 1.0f, colour, uL, vT},
                                {right, top, 0.0f, 1.0f, colour, uR, vT},
                                {left, bottom, 0.0f, 1.0f, colour, uL, vB},
                                {right, bottom, 0.0f, 1.0f, colour, uR, vB}};
    device_->SetTexture(0, texture);
    return device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(QuadVertex));
  }

 private:
  void Apply(const StateValue& s) {
    // Copying s keeps kind, index and type, so the getter only has to replace the value.
    StateValue old = s;
    if (s.kind == Kind::Render) device_->GetRenderState(static_cast<D3DRENDERSTATETYPE>(s.type), &old.value);
    else if (s.kind == Kind::Stage)
      device_->GetTextureStageState(s.index, static_cast<D3DTEXTURESTAGESTATETYPE>(s.type), &old.value);
    else device_->GetSamplerState(s.index, static_cast<D3DSAMPLERSTATETYPE>(s.type), &old.value);
    saved_.push_back(old);
    Set(s);
  }

  void Set(const StateValue& s) {
    if (s.kind == Kind::Render) device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(s.type), s.value);
    else if (s.kind == Kind::Stage)
      device_->SetTextureStageState(s.index, static_cast<D3DTEXTURESTAGESTATETYPE>(s.type), s.value);
    else device_->SetSamplerState(s.index, static_cast<D3DSAMPLERSTATETYPE>(s.type), s.value);
  }

  Device* device_;
  bool begun_ = false;
  std::vector<StateValue> saved_;
  uint32_t savedFvf_ = 0;
};

}  // namespace

HRESULT D3DXCreateSprite(Device* device, D3DXSprite** sprite) {
  if (!device || !sprite) return D3DERR_INVALIDCALL;
  *sprite = new Sprite(device);
  return S_OK;
}

}  // namespace plat
