#pragma once
// Texture objects: a device texture, the size of the image it was made from, the rectangle list of
// its sprite numbers and the names of the files it came from.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/thread/Thread.h"

class CGraphic;
struct DrawCommand;
struct SpriteVertex;

class CTextureBase {
 public:
  explicit CTextureBase(CGraphic* owner);
  virtual ~CTextureBase();
  CTextureBase(const CTextureBase&) = delete;
  CTextureBase& operator=(const CTextureBase&) = delete;

  virtual bool Load(std::string file, std::string pack) = 0;
  // Replaces the rectangle list with the records of a rect file.
  bool LoadRect(std::string file, std::string pack);

  // Drawing of sprites, strips and wave sprites (drawing code).
  void DrawSprite(const DrawCommand& command);
  void DrawSpriteWithTexture(const DrawCommand& command, plat::Texture* with);
  void BuildSpriteVertices(const DrawCommand& command, SpriteVertex* out, uint32_t color);
  void DrawStrip(const DrawCommand& command, int pointCount, float halfWidth);
  void DrawBeamStrip(const DrawCommand& command, int pointCount);
  void DrawWaveSprite(const DrawCommand& command);
  void BuildWaveVertices(SpriteVertex* out, uint32_t color, uint8_t wavePhase, const DrawCommand& command);

  plat::Texture* texture = nullptr;
  plat::D3DXIMAGE_INFO imageInfo{};
  CGraphic* owner;
  plat::CriticalSection lock;
  std::vector<plat::RECT> rects;
  std::string rectFile;
  std::string rectPack;
  std::string imageFile;
  std::string imagePack;
};

// An image texture.
class CTexture : public CTextureBase {
 public:
  explicit CTexture(CGraphic* owner) : CTextureBase(owner) {}
  ~CTexture() override;
  bool Load(std::string file, std::string pack) override;
};

// One record of a rect file.
constexpr size_t RECT_RECORD_SIZE = 16;
static_assert(sizeof(plat::RECT) == RECT_RECORD_SIZE);
// The rectangles of a rect file's bytes; a last partial record is completed with zeros.
std::vector<plat::RECT> ParseRectList(const unsigned char* data, size_t size);
