#pragma once
// Meshes loaded from X files: one vertex list of position, normal and texture coordinates, triangles
// with a material number each, drawn one material (subset) at a time.
#include <cstdint>
#include <vector>

#include "platform/gfx/Device.h"

namespace plat {

constexpr uint32_t D3DXMESH_SYSTEMMEM = 0x110;
constexpr uint32_t D3DXMESHOPT_ATTRSORT = 0x2000000;
// The one vertex layout of loaded meshes: position at byte 0, normal at 12, u at 24, v at 28.
constexpr uint32_t MESH_FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr uint32_t MESH_VERTEX_SIZE = 32;

// A block of bytes handed out by the loader.
class D3DXBuffer : public RefCounted {
 public:
  explicit D3DXBuffer(size_t size) : bytes_(size) {}
  void* GetBufferPointer() { return bytes_.data(); }
  uint32_t GetBufferSize() const { return static_cast<uint32_t>(bytes_.size()); }

 private:
  std::vector<uint8_t> bytes_;
};

// One material of the loader's material buffer; the name points into the same buffer.
struct D3DXMATERIAL {
  D3DMATERIAL9 MatD3D;
  char* pTextureFilename;  // CP932 as stored in the file, or null
};

class D3DXMesh : public RefCounted {
 public:
  // Draws the triangles of one material number.
  virtual HRESULT DrawSubset(uint32_t attribute) = 0;
  virtual HRESULT LockVertexBuffer(uint32_t flags, void** data) = 0;
  virtual HRESULT UnlockVertexBuffer() = 0;
  // A copy; D3DXMESHOPT_ATTRSORT orders the triangles by material number. Adjacency and remap
  // outputs are not produced (pass null).
  virtual HRESULT Optimize(uint32_t flags, const uint32_t* adjacencyIn, uint32_t* adjacencyOut, uint32_t* faceRemap,
                           D3DXBuffer** vertexRemap, D3DXMesh** out) = 0;
  virtual uint32_t GetNumVertices() = 0;
  virtual uint32_t GetNumFaces() = 0;
  virtual uint32_t GetFVF() = 0;
};

// Loads an X file of any form: every mesh of the file, frame transforms applied, in one mesh; material
// lists joined in file order (a mesh without one gets one white material). adjacency: 3 words
// per triangle, none known (0xFFFFFFFF). D3DXERR_INVALIDDATA for a file that is not a valid mesh,
// E_FAIL when the file cannot be read.
HRESULT D3DXLoadMeshFromXA(const char* path, uint32_t options, Device* device, D3DXBuffer** adjacency,
                           D3DXBuffer** materials, D3DXBuffer** effectInstances, uint32_t* materialCount,
                           D3DXMesh** mesh);

}  // namespace plat
