// Meshes in memory, drawn through the device one material at a time; the X-file loader.
#include "platform/gfx/D3DXMesh.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>

#include "platform/fs/Fs.h"
#include "platform/gfx/XFile.h"

namespace plat {

namespace {

// An indexed triangle mesh held in ordinary memory: eight floats per vertex, three indices and one
// material number per triangle. The vertices go to the device again with each draw, so changes
// made through LockVertexBuffer show up in the next DrawSubset.
class Mesh : public D3DXMesh {
 public:
  Mesh(Device* device, std::vector<float> vertices, std::vector<uint32_t> indices, std::vector<uint32_t> attributes)
      : device_(device), vertices_(std::move(vertices)), indices_(std::move(indices)), attributes_(std::move(attributes)) {
    device_->AddRef();
    // Sorts the triangles into one index list per material. Attributes 0, 2, 0 give three lists:
    // triangles 0 and 2, none, and triangle 1. indices_ must hold three entries for each
    // attribute.
    for (size_t t = 0; t < attributes_.size(); ++t) {
      if (attributes_[t] >= subsets_.size()) subsets_.resize(attributes_[t] + 1);
      auto& list = subsets_[attributes_[t]];
      list.insert(list.end(), indices_.begin() + static_cast<ptrdiff_t>(t * 3), indices_.begin() + static_cast<ptrdiff_t>(t * 3 + 3));
    }
  }
  ~Mesh() override { device_->Release(); }

  HRESULT DrawSubset(uint32_t attribute) override {
    // A material without triangles is not an error, so callers can loop over all materials.
    if (attribute >= subsets_.size() || subsets_[attribute].empty()) return S_OK;
    const std::vector<uint32_t>& list = subsets_[attribute];
    device_->SetFVF(MESH_FVF);
    // The lists index the shared vertex array, so its full vertex count is passed whichever subset
    // is drawn.
    return device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, GetNumVertices(),
                                           static_cast<uint32_t>(list.size() / 3), list.data(), D3DFMT_INDEX32,
                                           vertices_.data(), MESH_VERTEX_SIZE);
  }

  // Hands out the mesh's own storage, not a copy; the vector is never resized, so the pointer
  // lasts as long as the mesh. A second lock before the unlock is refused.
  HRESULT LockVertexBuffer(uint32_t, void** data) override {
    if (!data || locked_) return D3DERR_INVALIDCALL;
    locked_ = true;
    *data = vertices_.data();
    return S_OK;
  }

  HRESULT UnlockVertexBuffer() override {
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    return S_OK;
  }

  // Leaves this mesh as it is and returns a new one with its own copy of the vertices. Only the
  // attribute sort flag has an effect; without it the triangle order is kept.
  HRESULT Optimize(uint32_t flags, const uint32_t*, uint32_t*, uint32_t*, D3DXBuffer**, D3DXMesh** out) override {
    if (!out) return D3DERR_INVALIDCALL;
    // A list of triangle numbers is sorted instead of the triangles, so indices and attributes can
    // follow the same order. Attributes 1, 0, 1 give 1, 0, 2; the stable sort keeps triangles of
    // one material in sequence.
    std::vector<uint32_t> order(attributes_.size());
    std::iota(order.begin(), order.end(), 0u);
    if (flags & D3DXMESHOPT_ATTRSORT)
      std::stable_sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) { return attributes_[a] < attributes_[b]; });
    std::vector<uint32_t> indices, attributes;
    indices.reserve(indices_.size());
    attributes.reserve(attributes_.size());
    for (uint32_t t : order) {
      indices.insert(indices.end(), indices_.begin() + t * 3, indices_.begin() + t * 3 + 3);
      attributes.push_back(attributes_[t]);
    }
    *out = new Mesh(device_, vertices_, std::move(indices), std::move(attributes));
    return S_OK;
  }

  uint32_t GetNumVertices() override { return static_cast<uint32_t>(vertices_.size() / 8); }
  uint32_t GetNumFaces() override { return static_cast<uint32_t>(attributes_.size()); }
  uint32_t GetFVF() override { return MESH_FVF; }

 private:
  Device* device_;
  std::vector<float> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<uint32_t> attributes_;
  std::vector<std::vector<uint32_t>> subsets_;  // indices of each material's triangles
  bool locked_ = false;
};

// GetNumVertices divides by 8 floats, while drawing uses MESH_VERTEX_SIZE as the stride; the two
// must agree.
static_assert(sizeof(float) * 8 == MESH_VERTEX_SIZE);

// The materials with their texture names behind them in one buffer.
D3DXBuffer* MaterialBuffer(const std::vector<gfx::MeshMaterial>& materials) {
  // Records come first, then each texture name with its NUL: two materials with one texture
  // "a.png" need two records plus 6 bytes.
  size_t size = materials.size() * sizeof(D3DXMATERIAL);
  for (const gfx::MeshMaterial& m : materials)
    if (m.hasTexture) size += m.texture.size() + 1;
  // With no materials the size would be 0, so at least one byte is requested.
  auto* buffer = new D3DXBuffer(std::max<size_t>(size, 1));
  auto* records = static_cast<D3DXMATERIAL*>(buffer->GetBufferPointer());
  char* names = reinterpret_cast<char*>(records + materials.size());
  for (size_t i = 0; i < materials.size(); ++i) {
    records[i].MatD3D = materials[i].material;
    records[i].pTextureFilename = nullptr;
    if (!materials[i].hasTexture) continue;
    std::memcpy(names, materials[i].texture.c_str(), materials[i].texture.size() + 1);
    // Points into this same buffer, so the name lasts only as long as the buffer does.
    records[i].pTextureFilename = names;
    names += materials[i].texture.size() + 1;
  }
  return buffer;
}

}  // namespace

// Outputs are written only after the file has been read and parsed. The adjacency, material,
// effect and count pointers may be null; path, device and mesh may not.
HRESULT D3DXLoadMeshFromXA(const char* path, uint32_t, Device* device, D3DXBuffer** adjacency, D3DXBuffer** materials,
                           D3DXBuffer** effectInstances, uint32_t* materialCount, D3DXMesh** mesh) {
  if (!path || !device || !mesh) return D3DERR_INVALIDCALL;
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return E_FAIL;
  gfx::MeshData data;
  if (!gfx::ParseXFile(bytes, data)) return D3DXERR_INVALIDDATA;
  const size_t faces = data.attributes.size();
  if (adjacency) {
    *adjacency = new D3DXBuffer(faces * 3 * sizeof(uint32_t));
    // Fills three entries per face with 0xFFFFFFFF, meaning no neighbour; real adjacency is not
    // computed.
    std::memset((*adjacency)->GetBufferPointer(), 0xFF, faces * 3 * sizeof(uint32_t));
  }
  if (materials) *materials = MaterialBuffer(data.materials);
  if (effectInstances) *effectInstances = nullptr;
  if (materialCount) *materialCount = static_cast<uint32_t>(data.materials.size());
  *mesh = new Mesh(device, std::move(data.vertices), std::move(data.indices), std::move(data.attributes));
  return S_OK;
}

}  // namespace plat
