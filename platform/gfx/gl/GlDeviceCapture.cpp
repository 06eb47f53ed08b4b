// Capture and replay of what reaches OpenGL, for benchmarks: the same vertices and states drawn
// without the device calls, the batching and the vertex building that produced them.
#include <cstring>

#include "platform/gfx/gl/GlDevice.h"

namespace plat::gfx {

namespace {

// Keeps the draws that reach OpenGL between BeginCapture and EndCapture in a CapturedFrame, and
// sends such a frame out again in Replay. Flush hands its batch to CaptureBatch and
// DrawTransformed hands its arguments to CaptureTransformed; both start from DrawInputs, a copy of
// the device's current inputs. The kept draws hold references on their textures and surfaces until
// the frame is destroyed.
void AddRefs(const CapturedDraw& d) {
  for (TextureImpl* t : d.state.texture)
    if (t) t->AddRef();
  if (d.target) d.target->AddRef();
  if (d.depth) d.depth->AddRef();
}

void ReleaseRefs(const CapturedDraw& d) {
  for (TextureImpl* t : d.state.texture)
    if (t) t->Release();
  if (d.target) d.target->Release();
  if (d.depth) d.depth->Release();
}

// Transformed draws never match, so each stays an entry of its own. Transforms, light and fvf are
// not compared, because a pretransformed batch is drawn without them.
bool SameState(const CapturedDraw& a, const CapturedDraw& b) {
  return !a.transformed && !b.transformed && a.target == b.target && a.depth == b.depth &&
         std::memcmp(&a.state, &b.state, sizeof a.state) == 0;
}

// Indices to copy for a draw: 4 triangles take 12 as a list and 6 as a strip or fan.
uint32_t IndexCount(D3DPRIMITIVETYPE type, uint32_t count) {
  switch (type) {
    case D3DPT_POINTLIST: return count;
    case D3DPT_LINELIST: return count * 2;
    case D3DPT_LINESTRIP: return count + 1;
    case D3DPT_TRIANGLELIST: return count * 3;
    default: return count + 2;  // strips and fans
  }
}

}  // namespace

CapturedFrame::CapturedFrame() = default;

CapturedFrame::~CapturedFrame() {
  for (const CapturedDraw& d : draws) ReleaseRefs(d);
}

void GlDevice::BeginCapture() {
  GlLock lock(*this);
  // Draws pending from before the capture go out before capture_ is set to the new frame.
  Flush();
  capture_ = std::make_shared<CapturedFrame>();
}

std::shared_ptr<CapturedFrame> GlDevice::EndCapture() {
  GlLock lock(*this);
  Flush();
  // Moving from capture_ leaves it null, which ends the capturing; the result is null when none
  // was running.
  return std::move(capture_);
}

CapturedDraw GlDevice::DrawInputs() const {
  CapturedDraw d;
  d.state = state_;
  d.target = target_;
  d.depth = depth_;
  d.mode = batchMode_;
  d.fvf = fvf_;
  d.world = world_;
  d.view = view_;
  d.projection = projection_;
  d.light = light_;
  d.lightEnabled = lightEnabled_;
  d.material = material_;
  return d;
}

void GlDevice::SetDrawInputs(const CapturedDraw& d) {
  state_ = d.state;
  target_ = d.target;
  depth_ = d.depth;
  fvf_ = d.fvf;
  world_ = d.world;
  view_ = d.view;
  projection_ = d.projection;
  light_ = d.light;
  lightEnabled_ = d.lightEnabled;
  material_ = d.material;
}

void GlDevice::CaptureBatch() {
  std::vector<CapturedDraw>& draws = capture_->draws;
  CapturedDraw d = DrawInputs();
  // Batches that the device split without a change of state are one draw.
  if (!draws.empty() && draws.back().mode == d.mode && SameState(draws.back(), d)) {
    draws.back().vertices.insert(draws.back().vertices.end(), batch_.begin(), batch_.end());
    return;
  }
  d.vertices = batch_;
  // Only a new entry takes references; a merged batch relies on those of the entry it joins.
  AddRefs(d);
  draws.push_back(std::move(d));
}

void GlDevice::CaptureTransformed(D3DPRIMITIVETYPE type, uint32_t count, const uint8_t* vertices, uint32_t stride,
                                  uint32_t vertexCount, const void* indices, D3DFORMAT indexFormat) {
  CapturedDraw d = DrawInputs();
  d.transformed = true;
  d.type = type;
  d.count = count;
  d.stride = stride;
  d.vertexCount = vertexCount;
  d.indexFormat = indexFormat;
  // The draw call's memory belongs to the caller, so the bytes are copied, from vertex 0 on, which
  // keeps the index values valid.
  d.bytes.assign(vertices, vertices + static_cast<size_t>(vertexCount) * stride);
  if (indices) {
    const auto* p = static_cast<const uint8_t*>(indices);
    d.indices.assign(p, p + IndexCount(type, count) * (indexFormat == D3DFMT_INDEX16 ? 2u : 4u));
  }
  AddRefs(d);
  capture_->draws.push_back(std::move(d));
}

uint64_t GlDevice::Replay(const CapturedFrame& frame) {
  GlLock lock(*this);
  Flush();
  const uint64_t before = glDrawCalls_;
  // The device's own inputs come back after the replay; their references stay with them.
  const CapturedDraw own = DrawInputs();
  const CapturedDraw* applied = nullptr;
  for (const CapturedDraw& d : frame.draws) {
    SetDrawInputs(d);
    if (d.transformed) {
      DrawTransformed(d.type, d.count, d.bytes.data(), d.stride, d.vertexCount,
                      d.indices.empty() ? nullptr : d.indices.data(), d.indexFormat);
      // The transformed draw loaded its own matrices and states, so the next batch must apply its
      // state even if it equals the earlier one.
      applied = nullptr;
      continue;
    }
    if (!applied || !SameState(*applied, d)) {
      ApplyState(false);
      applied = &d;
    }
    DrawVertices(d.mode, d.vertices.data(), d.vertices.size());
  }
  SetDrawInputs(own);
  // OpenGL still holds the states of the replayed draws, so the next batch must apply the device's
  // own.
  stateApplied_ = false;
  BindTarget();
  return glDrawCalls_ - before;
}

void BeginCapture(Device* device) {
  if (auto* gl = dynamic_cast<GlDevice*>(device)) gl->BeginCapture();
}

std::shared_ptr<CapturedFrame> EndCapture(Device* device) {
  auto* gl = dynamic_cast<GlDevice*>(device);
  return gl ? gl->EndCapture() : nullptr;
}

uint64_t ReplayCapture(Device* device, const CapturedFrame& frame) {
  auto* gl = dynamic_cast<GlDevice*>(device);
  return gl ? gl->Replay(frame) : 0;
}

}  // namespace plat::gfx
