// State shadow, batching of pretransformed primitives and transformed draws of the OpenGL device.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/gl/GlDevice.h"

namespace plat::gfx {

namespace {

// Keeps a shadow of the Direct3D state and turns it, together with the user-pointer draw calls,
// into fixed-function OpenGL. Setters only record values; those that affect pretransformed drawing
// first flush the pending batch and clear stateApplied_, so a batch is always drawn with the state
// it was built under. Pretransformed vertices go through AppendBatch, which expands them into
// lists, and later through Flush and DrawVertices. Vertices that still need transforming go
// through DrawTransformed, which flushes the batch, draws at once and clears stateApplied_,
// because it leaves other matrices behind.
GLenum BlendFactor(uint32_t b) {
  switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    // Factors not listed above blend as one.
    default: return GL_ONE;
  }
}

// Direct3D numbers its comparisons from 1 (never) to 8 (always) in the order of the table, so 4
// reads table[3], GL_LEQUAL. Values outside that range always pass.
GLenum CompareFunc(uint32_t c) {
  static const GLenum table[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return c >= 1 && c <= 8 ? table[c - 1] : GL_ALWAYS;
}

// The low four bits of the argument name the source. Stage 0 has no stage before it, so its
// current colour is the vertex colour.
GLenum Source(uint32_t arg, uint32_t stage) {
  switch (arg & 0xF) {
    case D3DTA_TEXTURE: return GL_TEXTURE;
    case D3DTA_TFACTOR: return GL_CONSTANT;
    case D3DTA_CURRENT: return stage == 0 ? GL_PRIMARY_COLOR : GL_PREVIOUS;
    default: return GL_PRIMARY_COLOR;  // DIFFUSE
  }
}

// Zero can stand for an absent element because the position comes first: no other element starts
// below byte 12.
struct VertexLayout {
  bool transformed;  // XYZ (true) or XYZRHW
  uint32_t normal = 0, diffuse = 0, tex = 0;  // byte offsets, 0 = absent
};

// Walks the elements in the fixed order of the vertex format. Position with rhw, diffuse and one
// texture coordinate pair gives diffuse 16 and tex 20; a specular colour between them moves tex to
// 24.
VertexLayout LayoutOf(uint32_t fvf) {
  VertexLayout l{};
  l.transformed = (fvf & D3DFVF_XYZRHW) == 0;
  uint32_t offset = l.transformed ? 12 : 16;
  if (fvf & D3DFVF_NORMAL) {
    l.normal = offset;
    offset += 12;
  }
  if (fvf & D3DFVF_DIFFUSE) {
    l.diffuse = offset;
    offset += 4;
  }
  // The specular colour is not drawn, but its four bytes still shift what follows.
  if (fvf & D3DFVF_SPECULAR) offset += 4;
  if (fvf & D3DFVF_TEX1) l.tex = offset;
  return l;
}

// The smallest stride the draw calls accept. It must count the same elements as LayoutOf, or reads
// could pass the end of a vertex: position, normal and texture coordinates make 12 + 12 + 8 = 32.
uint32_t VertexSize(uint32_t fvf) {
  uint32_t size = (fvf & D3DFVF_XYZRHW) ? 16 : 12;
  if (fvf & D3DFVF_NORMAL) size += 12;
  if (fvf & D3DFVF_DIFFUSE) size += 4;
  if (fvf & D3DFVF_SPECULAR) size += 4;
  if (fvf & D3DFVF_TEX1) size += 8;
  return size;
}

// Copied bytewise, since the caller's pointer and stride need not be aligned for a float.
float ReadFloat(const uint8_t* p) {
  float f;
  std::memcpy(&f, p, 4);
  return f;
}

uint32_t ReadU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Vertices of each primitive, in the order that keeps the first vertex of every triangle first.
struct Expansion {
  GLenum mode;
  uint32_t perPrimitive;
  uint32_t vertexCount;  // vertices the primitive type reads for 'count' primitives
};

// Strips and fans become separate lines or triangles, so that draws of different types can share
// one batch. A strip of 5 triangles reads 7 vertices and sends 15. For an unknown type e is left
// as it was.
bool Expand(D3DPRIMITIVETYPE type, uint32_t count, Expansion& e) {
  switch (type) {
    case D3DPT_POINTLIST: e = {GL_POINTS, 1, count}; return true;
    case D3DPT_LINELIST: e = {GL_LINES, 2, count * 2}; return true;
    case D3DPT_LINESTRIP: e = {GL_LINES, 2, count + 1}; return true;
    case D3DPT_TRIANGLELIST: e = {GL_TRIANGLES, 3, count * 3}; return true;
    case D3DPT_TRIANGLESTRIP: e = {GL_TRIANGLES, 3, count + 2}; return true;
    case D3DPT_TRIANGLEFAN: e = {GL_TRIANGLES, 3, count + 2}; return true;
    default: return false;
  }
}

// Index of corner k of primitive i in the source vertex order.
uint32_t Corner(D3DPRIMITIVETYPE type, uint32_t i, uint32_t k) {
  // With indices, the result is a position in the index list, not yet a vertex number.
  switch (type) {
    case D3DPT_LINESTRIP: return i + k;
    case D3DPT_TRIANGLESTRIP: {
      // Odd triangles of a strip wind the other way. Swapping their last two corners corrects that
      // and leaves the first in place: triangle 1 becomes 1, 3, 2.
      static const uint32_t odd[3] = {0, 2, 1};
      return i + ((i & 1) ? odd[k] : k);
    }
    case D3DPT_TRIANGLEFAN: {
      // The 0 marks the shared hub, vertex 0, and is not an offset from i. Triangle 2 becomes 3,
      // 4, 0, so the hub comes last and does not give the flat colour.
      static const uint32_t fan[3] = {1, 2, 0};
      return fan[k] == 0 ? 0 : i + fan[k];
    }
    default: return i * (type == D3DPT_POINTLIST ? 1 : type == D3DPT_LINELIST ? 2 : 3) + k;
  }
}

// At three vertices each this is 3145728, so the products of count in this file fit both uint32_t
// and GLsizei. The public draw calls test it before they call Expand.
constexpr uint32_t MAX_PRIMITIVES = 1u << 20;

// A pretransformed vertex as OpenGL draws it.
BatchVertex ConvertVertex(const uint8_t* p, const VertexLayout& l) {
  BatchVertex out;
  const float rhw = ReadFloat(p + 12);
  // A zero, infinite or NaN rhw falls back to w = 1. The position is multiplied by w because
  // OpenGL divides by it again, which leaves the pixel position unchanged but interpolates colours
  // and texture coordinates in perspective. With rhw 0.5, w is 2 and x = 9 becomes 19, which the
  // division turns into 9.5.
  const float w = rhw != 0.0f && std::isfinite(rhw) ? 1.0f / rhw : 1.0f;
  // Pixel centres sit on integers here and on halves in OpenGL.
  out.x = (ReadFloat(p) + 0.5f) * w;
  out.y = (ReadFloat(p + 4) + 0.5f) * w;
  out.z = ReadFloat(p + 8) * w;
  out.w = w;
  // A format without diffuse colour draws opaque white.
  const uint32_t colour = l.diffuse ? ReadU32(p + l.diffuse) : 0xFFFFFFFFu;
  // The colour is packed as alpha, red, green, blue from the top byte down: 0x80FF4020 becomes
  // 255, 64, 32, 128.
  out.rgba[0] = static_cast<uint8_t>(colour >> 16);
  out.rgba[1] = static_cast<uint8_t>(colour >> 8);
  out.rgba[2] = static_cast<uint8_t>(colour);
  out.rgba[3] = static_cast<uint8_t>(colour >> 24);
  out.u = l.tex ? ReadFloat(p + l.tex) : 0.0f;
  out.v = l.tex ? ReadFloat(p + l.tex + 4) : 0.0f;
  return out;
}

}  // namespace

HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
  if (state >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
  GlLock lock(*this);
  // Setting the value already held changes nothing and leaves the batch open, so repeated states
  // do not split it.
  ChangeState(state_.rs[state], value);
  return S_OK;
}

// The type is checked first, so a bad type fails even for a stage whose values are dropped.
HRESULT GlDevice::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
  if (type >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
  if (stage >= MAX_TEXTURE_STAGES) return S_OK;  // stages this device does not use
  GlLock lock(*this);
  ChangeState(state_.tss[stage][type], value);
  return S_OK;
}

HRESULT GlDevice::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
  if (type >= D3DSAMP_COUNT) return D3DERR_INVALIDCALL;
  if (sampler >= MAX_TEXTURE_STAGES) return S_OK;
  GlLock lock(*this);
  ChangeState(state_.ss[sampler][type], value);
  return S_OK;
}

HRESULT GlDevice::SetTexture(uint32_t stage, Texture* texture) {
  if (stage >= MAX_TEXTURE_STAGES) return S_OK;
  auto* t = static_cast<TextureImpl*>(texture);
  GlLock lock(*this);
  if (state_.texture[stage] == t) return S_OK;
  // The pending batch still draws with the old texture, so it goes out before that texture's
  // reference is released.
  Flush();
  if (t) t->AddRef();
  if (state_.texture[stage]) state_.texture[stage]->Release();
  state_.texture[stage] = t;
  stateApplied_ = false;
  return S_OK;
}

// No flush is needed: pretransformed batches do not use these matrices, and DrawTransformed reads
// them anew for each draw.
HRESULT GlDevice::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* m) {
  if (!m) return D3DERR_INVALIDCALL;
  GlLock lock(*this);
  if (type == D3DTS_WORLD) world_ = *m;
  else if (type == D3DTS_VIEW) view_ = *m;
  else if (type == D3DTS_PROJECTION) projection_ = *m;
  else return D3DERR_INVALIDCALL;
  return S_OK;
}

// Only light 0 exists. As with the transforms, the value is read at the next transformed draw.
HRESULT GlDevice::SetLight(uint32_t index, const D3DLIGHT9* light) {
  if (!light || index != 0) return D3DERR_INVALIDCALL;
  GlLock lock(*this);
  light_ = *light;
  return S_OK;
}

HRESULT GlDevice::LightEnable(uint32_t index, BOOL enable) {
  if (index != 0) return D3DERR_INVALIDCALL;
  GlLock lock(*this);
  lightEnabled_ = enable != 0;
  return S_OK;
}

HRESULT GlDevice::SetMaterial(const D3DMATERIAL9* material) {
  if (!material) return D3DERR_INVALIDCALL;
  GlLock lock(*this);
  material_ = *material;
  return S_OK;
}

HRESULT GlDevice::GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) {
  if (state >= D3DRS_COUNT || !value) return D3DERR_INVALIDCALL;
  GlLock lock(*this);
  *value = state_.rs[state];
  return S_OK;
}

// Unlike the setter, this fails for a stage beyond those kept, since there is no value to return.
HRESULT GlDevice::GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t* value) {
  if (stage >= MAX_TEXTURE_STAGES || type >= D3DTSS_COUNT || !value) return D3DERR_INVALIDCALL;
  GlLock lock(*this);
  *value = state_.tss[stage][type];
  return S_OK;
}

HRESULT GlDevice::GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) {
  if (sampler >= MAX_TEXTURE_STAGES || type >= D3DSAMP_COUNT || !value) return D3DERR_INVALIDCALL;
  GlLock lock(*this);
  *value = state_.ss[sampler][type];
  return S_OK;
}

HRESULT GlDevice::GetFVF(uint32_t* fvf) {
  if (!fvf) return D3DERR_INVALIDCALL;
  GlLock lock(*this);
  *fvf = fvf_;
  return S_OK;
}

HRESULT GlDevice::SetFVF(uint32_t fvf) {
  GlLock lock(*this);
  // The pending batch is not affected, because its vertices were already converted with the format
  // they came in.
  fvf_ = fvf;
  return S_OK;
}

// Must run before state_ or the OpenGL state changes: the batch relies on both, and a capture
// copies state_ here.
void GlDevice::Flush() {
  if (batch_.empty()) return;
  if (capture_) CaptureBatch();
  DrawVertices(batchMode_, batch_.data(), batch_.size());
  batch_.clear();
}

// Needs at least one vertex, and the matrices and states of ApplyState(false) in place. The arrays
// are enabled on each call because DrawTransformed may have turned the colour and texture
// coordinate arrays off.
void GlDevice::DrawVertices(GLenum mode, const BatchVertex* vertices, size_t count) {
  const GLsizei stride = sizeof(BatchVertex);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(4, GL_FLOAT, stride, &vertices[0].x);
  glColorPointer(4, GL_UNSIGNED_BYTE, stride, vertices[0].rgba);
  // A vertex has one pair of texture coordinates, which every stage shares.
  for (uint32_t s = 0; s < MAX_TEXTURE_STAGES; ++s) {
    gl_.ClientActiveTexture(GL_TEXTURE0 + s);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, stride, &vertices[0].u);
  }
  glDrawArrays(mode, 0, static_cast<GLsizei>(count));
  ++glDrawCalls_;
}

// The texture must be bound on the active unit, as ApplyStage does before the call. OpenGL keeps
// these parameters in the texture object, so glParams remembers per texture what was last set and
// saves the calls when nothing differs.
void GlDevice::ApplySampler(uint32_t stage, TextureImpl* t) {
  const uint32_t* ss = state_.ss[stage];
  const uint32_t want[4] = {ss[D3DSAMP_MAGFILTER], ss[D3DSAMP_MINFILTER], ss[D3DSAMP_ADDRESSU], ss[D3DSAMP_ADDRESSV]};
  if (std::equal(want, want + 4, t->glParams)) return;
  // Any filter other than linear samples the nearest texel, and any address mode other than clamp
  // or mirror repeats.
  auto filter = [](uint32_t f) { return f == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST; };
  auto wrap = [](uint32_t a) { return a == D3DTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : a == D3DTADDRESS_MIRROR ? GL_MIRRORED_REPEAT : GL_REPEAT; };
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter(want[0]));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter(want[1]));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap(want[2]));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap(want[3]));
  std::copy(want, want + 4, t->glParams);
}

void GlDevice::ApplyStage(uint32_t stage) {
  gl_.ActiveTexture(GL_TEXTURE0 + stage);
  const uint32_t* tss = state_.tss[stage];
  TextureImpl* t = state_.texture[stage];
  // The mask leaves the source part of each argument, as in Source.
  const bool usesTexture = (tss[D3DTSS_COLORARG1] & 0xF) == D3DTA_TEXTURE || (tss[D3DTSS_COLORARG2] & 0xF) == D3DTA_TEXTURE ||
                           (tss[D3DTSS_ALPHAARG1] & 0xF) == D3DTA_TEXTURE || (tss[D3DTSS_ALPHAARG2] & 0xF) == D3DTA_TEXTURE;
  // A stage whose texture is missing passes the colour through, as does a disabled one; a
  // disabled stage 0 disables the later ones.
  bool enabled = tss[D3DTSS_COLOROP] != D3DTOP_DISABLE;
  if (stage > 0 && state_.tss[0][D3DTSS_COLOROP] == D3DTOP_DISABLE) enabled = false;
  if (stage == 0 && !t && usesTexture) enabled = false;
  if (!enabled) {
    glDisable(GL_TEXTURE_2D);
    return;
  }
  glEnable(GL_TEXTURE_2D);
  if (t) {
    EnsureTexture(t);
    glBindTexture(GL_TEXTURE_2D, t->glName);
    ApplySampler(stage, t);
  } else {
    // The unit stays enabled because OpenGL skips the combiner of a unit without a texture target.
    // White lets stage 0 work from the other sources, and in a later stage modulating by it leaves
    // the colour unchanged.
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  }
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  const uint32_t factor = state_.rs[D3DRS_TEXTUREFACTOR];
  // The packed factor is spread into red, green, blue, alpha order: 0x80FF0000 becomes 1, 0, 0 and
  // about 0.5.
  const GLfloat constant[4] = {static_cast<float>((factor >> 16) & 0xFF) / 255.0f,
                               static_cast<float>((factor >> 8) & 0xFF) / 255.0f, static_cast<float>(factor & 0xFF) / 255.0f,
                               static_cast<float>(factor >> 24) / 255.0f};
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
  // Sets up one half of the combiner, colour or alpha. GL_REPLACE reads only the first source, so
  // the two select operations differ in what they put there; modulate and add read both.
  auto setup = [&](uint32_t op, uint32_t arg1, uint32_t arg2, GLenum combine, GLenum src0, GLenum src1, GLenum operand0,
                   GLenum operand1, GLenum scale, GLenum srcOperand) {
    GLenum mode = GL_REPLACE;
    GLenum first = Source(arg1, stage);
    float factorScale = 1.0f;
    switch (op) {
      case D3DTOP_SELECTARG2: first = Source(arg2, stage); break;
      case D3DTOP_MODULATE: mode = GL_MODULATE; break;
      // The multiplication is done by the combiner's output scale: 0.75 times 0.5, doubled, gives
      // 0.75 again. Results above 1 are clamped.
      case D3DTOP_MODULATE2X: mode = GL_MODULATE; factorScale = 2.0f; break;
      case D3DTOP_MODULATE4X: mode = GL_MODULATE; factorScale = 4.0f; break;
      case D3DTOP_ADD: mode = GL_ADD; break;
      // Reached for the alpha half only, since a disabled colour operation has returned above. The
      // incoming alpha passes through.
      case D3DTOP_DISABLE: first = stage == 0 ? GL_PRIMARY_COLOR : GL_PREVIOUS; break;
      default: break;  // SELECTARG1
    }
    glTexEnvi(GL_TEXTURE_ENV, combine, static_cast<GLint>(mode));
    glTexEnvi(GL_TEXTURE_ENV, src0, static_cast<GLint>(first));
    glTexEnvi(GL_TEXTURE_ENV, src1, static_cast<GLint>(Source(arg2, stage)));
    glTexEnvi(GL_TEXTURE_ENV, operand0, static_cast<GLint>(srcOperand));
    glTexEnvi(GL_TEXTURE_ENV, operand1, static_cast<GLint>(srcOperand));
    glTexEnvf(GL_TEXTURE_ENV, scale, factorScale);
  };
  setup(tss[D3DTSS_COLOROP], tss[D3DTSS_COLORARG1], tss[D3DTSS_COLORARG2], GL_COMBINE_RGB, GL_SRC0_RGB, GL_SRC1_RGB,
        GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_RGB_SCALE, GL_SRC_COLOR);
  setup(tss[D3DTSS_ALPHAOP], tss[D3DTSS_ALPHAARG1], tss[D3DTSS_ALPHAARG2], GL_COMBINE_ALPHA, GL_SRC0_ALPHA,
        GL_SRC1_ALPHA, GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_ALPHA_SCALE, GL_SRC_ALPHA);
}

// Sends the whole shadow state to OpenGL for one kind of draw, and needs a render target. It
// leaves stateApplied_ to the caller, which must flush first: pending vertices would otherwise be
// drawn with the new state.
void GlDevice::ApplyState(bool transformed) {
  BindTarget();
  const uint32_t* rs = state_.rs;
  if (rs[D3DRS_ALPHABLENDENABLE]) {
    glEnable(GL_BLEND);
    glBlendFunc(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]));
  } else {
    glDisable(GL_BLEND);
  }
  if (rs[D3DRS_ALPHATESTENABLE]) {
    glEnable(GL_ALPHA_TEST);
    // Only the low byte of the reference counts: 128 becomes about 0.502.
    glAlphaFunc(CompareFunc(rs[D3DRS_ALPHAFUNC]), static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
  } else {
    glDisable(GL_ALPHA_TEST);
  }
  // Without a depth buffer the test is off whatever the state says; OpenGL then writes no depth
  // either.
  const bool depthTest = rs[D3DRS_ZENABLE] != D3DZB_FALSE && depth_ != nullptr;
  if (depthTest) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  glDepthFunc(CompareFunc(rs[D3DRS_ZFUNC]));
  glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  if (rs[D3DRS_CULLMODE] == D3DCULL_NONE) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    // Row 0 of the target is the top of the picture here and the lowest row to OpenGL, so what
    // Direct3D sees as clockwise is counter-clockwise to OpenGL. Front faces are therefore GL_CCW,
    // and culling D3DCULL_CCW removes the back ones.
    glFrontFace(GL_CCW);
    glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CCW ? GL_BACK : GL_FRONT);
  }
  glPolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                   : rs[D3DRS_FILLMODE] == D3DFILL_POINT   ? GL_POINT
                                                                           : GL_FILL);
  if (rs[D3DRS_DITHERENABLE]) glEnable(GL_DITHER);
  else glDisable(GL_DITHER);
  // Pretransformed batches carry their flat colours in the vertices; transformed draws are
  // ordered so that each primitive's first vertex leads.
  const bool flat = transformed && rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
  glShadeModel(flat ? GL_FLAT : GL_SMOOTH);
  // OpenGL takes the flat colour from the last vertex unless told otherwise.
  if (flat && gl_.ProvokingVertex) gl_.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  const D3DVIEWPORT9& v = state_.viewport;
  const GLsizei tw = static_cast<GLsizei>(target_->width), th = static_cast<GLsizei>(target_->height);
  // Pretransformed draws use a viewport as large as the target, so the scissor is what confines
  // them to the application's viewport. Y needs no flip, as the rows are counted alike.
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width), static_cast<GLsizei>(v.Height));
  if (transformed) {
    glViewport(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width), static_cast<GLsizei>(v.Height));
    glDepthRange(v.MinZ, v.MaxZ);
  } else {
    glViewport(0, 0, tw, th);
    glDepthRange(0.0, 1.0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, and this near and far pair maps z to 2z - 1. A depth of 0.25 becomes
    // -0.5, which the depth range turns back into 0.25.
    glOrtho(0.0, tw, 0.0, th, 0.0, -1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
  }
  for (uint32_t s = 0; s < MAX_TEXTURE_STAGES; ++s) ApplyStage(s);
  gl_.ActiveTexture(GL_TEXTURE0);
}

// Converts one draw and adds it to the pending batch. Every vertex named must lie in firstVertex
// to vertexEnd - 1, as the callers ensure; at most one of the index pointers is set.
bool GlDevice::AppendBatch(D3DPRIMITIVETYPE type, uint32_t count, const uint8_t* vertices, uint32_t stride,
                           uint32_t firstVertex, uint32_t vertexEnd, const uint16_t* indices16,
                           const uint32_t* indices32) {
  Expansion e;
  if (!Expand(type, count, e)) return false;
  // A bound texture changed in memory since it was uploaded: draw what came before with its old
  // pixels, then upload the new ones.
  for (TextureImpl* t : state_.texture)
    if (t && t->dirty) stateApplied_ = false;
  if (!stateApplied_) {
    // The pending vertices belong to the state OpenGL still holds, so they must be drawn before
    // ApplyState replaces it.
    Flush();
    ApplyState(false);
    stateApplied_ = true;
  }
  // One OpenGL draw call has one mode, so points, lines and triangles cannot share a batch.
  if (batchMode_ != e.mode) {
    Flush();
    batchMode_ = e.mode;
  }
  // Each vertex given is converted once, however many primitives share it.
  const VertexLayout l = LayoutOf(fvf_);
  // Entry 0 holds firstVertex: when the vertices run from 100 to 103, four are converted and
  // vertex 102 is entry 2.
  converted_.resize(vertexEnd - firstVertex);
  for (uint32_t i = firstVertex; i < vertexEnd; ++i)
    converted_[i - firstVertex] = ConvertVertex(vertices + static_cast<size_t>(i) * stride, l);
  const bool flat = state_.rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
  const size_t base = batch_.size();
  batch_.resize(base + static_cast<size_t>(count) * e.perPrimitive);
  // Taken after the resize, which may move the storage.
  BatchVertex* out = batch_.data() + base;
  for (uint32_t i = 0; i < count; ++i) {
    const BatchVertex* first = out;
    for (uint32_t k = 0; k < e.perPrimitive; ++k) {
      uint32_t index = Corner(type, i, k);
      if (indices16) index = indices16[index];
      else if (indices32) index = indices32[index];
      *out = converted_[index - firstVertex];
      // The batch is drawn with smooth shading, so a flat primitive gets its first corner's colour
      // on all corners. The corners are copies, so neighbours that share the vertex keep their own
      // colour.
      if (flat && k > 0) std::memcpy(out->rgba, first->rgba, sizeof out->rgba);
      ++out;
    }
  }
  return true;
}

HRESULT GlDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t count, const void* vertices, uint32_t stride) {
  Expansion e;
  // The stride may be larger than the format needs, but not smaller. The count is limited before
  // Expand multiplies it.
  if (!vertices || count == 0 || count > MAX_PRIMITIVES || !Expand(type, count, e) || stride < VertexSize(fvf_))
    return D3DERR_INVALIDCALL;
  GlLock lock(*this);
  const auto* v = static_cast<const uint8_t*>(vertices);
  if (!LayoutOf(fvf_).transformed)
    return AppendBatch(type, count, v, stride, 0, e.vertexCount, nullptr, nullptr) ? S_OK : D3DERR_INVALIDCALL;
  return DrawTransformed(type, count, v, stride, e.vertexCount, nullptr, D3DFMT_UNKNOWN);
}

HRESULT GlDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minVertexIndex, uint32_t numVertices,
                                         uint32_t count, const void* indices, D3DFORMAT indexFormat,
                                         const void* vertices, uint32_t stride) {
  Expansion e;
  if (!vertices || !indices || count == 0 || count > MAX_PRIMITIVES || !Expand(type, count, e) ||
      stride < VertexSize(fvf_) || (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
    return D3DERR_INVALIDCALL;
  // Every index must name one of the vertices given.
  const uint32_t limit = minVertexIndex + numVertices;
  // Indices count from the start of the vertex pointer, not from minVertexIndex. The lowest one
  // used tells AppendBatch where to begin converting.
  uint32_t lowest = limit;
  // For an indexed draw, e.vertexCount is the number of indices read: 6 for a strip of 4
  // triangles.
  for (uint32_t i = 0; i < e.vertexCount; ++i) {
    const uint32_t index = indexFormat == D3DFMT_INDEX16 ? static_cast<const uint16_t*>(indices)[i]
                                                         : static_cast<const uint32_t*>(indices)[i];
    if (index >= limit) return D3DERR_INVALIDCALL;
    lowest = std::min(lowest, index);
  }
  GlLock lock(*this);
  const auto* v = static_cast<const uint8_t*>(vertices);
  if (!LayoutOf(fvf_).transformed) {
    const auto* i16 = indexFormat == D3DFMT_INDEX16 ? static_cast<const uint16_t*>(indices) : nullptr;
    const auto* i32 = indexFormat == D3DFMT_INDEX32 ? static_cast<const uint32_t*>(indices) : nullptr;
    return AppendBatch(type, count, v, stride, lowest, limit, i16, i32) ? S_OK : D3DERR_INVALIDCALL;
  }
  // The limit serves as the vertex count, since vertices 0 to limit - 1 are the ones the indices
  // can reach.
  return DrawTransformed(type, count, v, stride, limit, indices, indexFormat);
}

// Draws straight from the caller's vertices with OpenGL's own transform, lighting and fog, without
// batching. The caller must hold the lock and have checked the arguments.
HRESULT GlDevice::DrawTransformed(D3DPRIMITIVETYPE type, uint32_t count, const uint8_t* vertices, uint32_t stride,
                                  uint32_t vertexCount, const void* indices, D3DFORMAT indexFormat) {
  Expansion e{};
  if (!Expand(type, count, e)) return D3DERR_INVALIDCALL;
  // Earlier batched primitives must reach the target first to keep the drawing order.
  Flush();
  if (capture_) CaptureTransformed(type, count, vertices, stride, vertexCount, indices, indexFormat);
  ApplyState(true);
  stateApplied_ = false;  // the next pretransformed batch sets its own matrices
  const uint32_t* rs = state_.rs;
  const VertexLayout l = LayoutOf(fvf_);
  // The shift of 1 / vw is half a pixel, because the clip range of 2 spans the width: at 640
  // pixels, 1 / 640 times 320 is 0.5.
  const float vw = static_cast<float>(state_.viewport.Width), vh = static_cast<float>(state_.viewport.Height);
  // Depth 0..1 to OpenGL's -1..1, y flipped into the target's rows, half-pixel shift.
  const GLfloat adjust[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 2, 0, 1.0f / vw, 1.0f / vh, -1, 1};
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(adjust);
  // Direct3D's row-vector matrices lie in memory just as OpenGL's column-vector ones do, so they
  // load without a transpose.
  glMultMatrixf(&projection_.m[0][0]);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(&view_.m[0][0]);

  // Lighting needs normals; a format without them is drawn unlit even when the state asks for
  // light.
  const bool lit = rs[D3DRS_LIGHTING] != 0 && l.normal != 0;
  if (lit) {
    glEnable(GL_LIGHTING);
    const uint32_t a = rs[D3DRS_AMBIENT];
    const GLfloat ambient[4] = {static_cast<float>((a >> 16) & 0xFF) / 255.0f, static_cast<float>((a >> 8) & 0xFF) / 255.0f,
                                static_cast<float>(a & 0xFF) / 255.0f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    if (lightEnabled_ && light_.Type == D3DLIGHT_DIRECTIONAL) {
      glEnable(GL_LIGHT0);
      // Direct3D gives the direction the light travels and OpenGL wants the one towards it, so (0,
      // -1, 0) becomes (0, 1, 0). The zero w marks a directional light.
      const GLfloat position[4] = {-light_.Direction.x, -light_.Direction.y, -light_.Direction.z, 0.0f};
      glLightfv(GL_LIGHT0, GL_POSITION, position);  // in world space: the modelview holds the view
      glLightfv(GL_LIGHT0, GL_DIFFUSE, &light_.Diffuse.r);
      glLightfv(GL_LIGHT0, GL_AMBIENT, &light_.Ambient.r);
      const GLfloat none[4] = {0, 0, 0, 1};
      glLightfv(GL_LIGHT0, GL_SPECULAR, none);
    } else {
      glDisable(GL_LIGHT0);
    }
    // Keeps the vertex colour from replacing the material values set next.
    glDisable(GL_COLOR_MATERIAL);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &material_.Ambient.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &material_.Diffuse.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &material_.Emissive.r);
    const GLfloat none[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
  } else {
    glDisable(GL_LIGHTING);
  }
  // The world matrix joins only now, because OpenGL transforms the light position by the modelview
  // of the moment it is set.
  glMultMatrixf(&world_.m[0][0]);

  // Linear vertex fog from the view-space depth, computed here.
  const bool fog = rs[D3DRS_FOGENABLE] != 0 && rs[D3DRS_FOGVERTEXMODE] == D3DFOG_LINEAR;
  if (fog) {
    float start, end;
    // The render state holds the bits of a float, not a number to convert: 0x3F800000 is 1.0.
    std::memcpy(&start, &rs[D3DRS_FOGSTART], 4);
    std::memcpy(&end, &rs[D3DRS_FOGEND], 4);
    D3DMATRIX m{};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) sum += world_.m[r][k] * view_.m[k][c];
        m.m[r][c] = sum;
      }
    // One coordinate for each vertex from 0 on, since an index picks the same entry from every
    // array.
    fogCoords_.resize(vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i) {
      const uint8_t* p = vertices + static_cast<size_t>(i) * stride;
      // Only the third column of world times view is needed: it gives the depth in view space.
      fogCoords_[i] = ReadFloat(p) * m.m[0][2] + ReadFloat(p + 4) * m.m[1][2] + ReadFloat(p + 8) * m.m[2][2] + m.m[3][2];
    }
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end == start ? start + 1e-6f : end);
    const uint32_t c = rs[D3DRS_FOGCOLOR];
    const GLfloat colour[4] = {static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                               static_cast<float>(c & 0xFF) / 255.0f, 1.0f};
    glFogfv(GL_FOG_COLOR, colour);
    glEnableClientState(GL_FOG_COORD_ARRAY);
    gl_.FogCoordPointer(GL_FLOAT, 0, fogCoords_.data());
  } else {
    glDisable(GL_FOG);
  }

  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, static_cast<GLsizei>(stride), vertices);
  if (l.normal) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, static_cast<GLsizei>(stride), vertices + l.normal);
  }
  if (l.diffuse && !lit) {
    glEnableClientState(GL_COLOR_ARRAY);
    // GL_BGRA matches the byte order of a packed colour in little-endian memory, so the caller's
    // vertices need no conversion.
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(stride), vertices + l.diffuse);
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
    // The current colour is undefined after a draw with a colour array, so white is set again for
    // each draw without one.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  }
  for (uint32_t s = 0; s < MAX_TEXTURE_STAGES; ++s) {
    gl_.ClientActiveTexture(GL_TEXTURE0 + s);
    if (l.tex) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, static_cast<GLsizei>(stride), vertices + l.tex);
    } else {
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
  }
  const auto drawn = static_cast<GLsizei>(count * e.perPrimitive);
  if (type == D3DPT_TRIANGLELIST || type == D3DPT_LINELIST || type == D3DPT_POINTLIST) {
    // Lists are already in drawing order.
    if (indexFormat == D3DFMT_INDEX16)
      glDrawElements(e.mode, drawn, GL_UNSIGNED_SHORT, indices);
    else if (indexFormat == D3DFMT_INDEX32)
      glDrawElements(e.mode, drawn, GL_UNSIGNED_INT, indices);
    else
      glDrawArrays(e.mode, 0, drawn);
  } else {
    // Indices in the order that keeps each triangle's first vertex first.
    order_.resize(static_cast<size_t>(drawn));
    // A strip of 3 triangles without indices gives 0, 1, 2, then 1, 3, 2, then 2, 3, 4. With
    // indices, these are the positions looked up in the caller's list.
    for (uint32_t i = 0; i < count; ++i)
      for (uint32_t k = 0; k < e.perPrimitive; ++k) {
        uint32_t index = Corner(type, i, k);
        if (indexFormat == D3DFMT_INDEX16) index = static_cast<const uint16_t*>(indices)[index];
        else if (indexFormat == D3DFMT_INDEX32) index = static_cast<const uint32_t*>(indices)[index];
        order_[static_cast<size_t>(i) * e.perPrimitive + k] = index;
      }
    glDrawElements(e.mode, drawn, GL_UNSIGNED_INT, order_.data());
  }
  ++glDrawCalls_;
  // DrawVertices does not touch the normal and fog arrays. Left enabled, they would make the next
  // batch read through pointers to this draw's memory.
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_FOG_COORD_ARRAY);
  glDisable(GL_FOG);
  glDisable(GL_LIGHTING);
  return S_OK;
}

}  // namespace plat::gfx
