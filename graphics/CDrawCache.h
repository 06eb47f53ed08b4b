#pragma once
// The draw cache: eight layers of draw commands, filled in the draw pass and executed by the render.
#include <cstdint>
#include <vector>

#include "graphics/DrawCommand.h"
#include "graphics/SpriteItem.h"
#include "platform/gfx/Types.h"
#include "platform/thread/Thread.h"

class CGraphic;

inline constexpr int DRAW_LAYER_COUNT = 8;

class CDrawCache {
 public:
  explicit CDrawCache(CGraphic* owner);
  ~CDrawCache();
  CDrawCache(const CDrawCache&) = delete;
  CDrawCache& operator=(const CDrawCache&) = delete;

  // kind DRAW_SPRITE, DRAW_LASER_STRIP or DRAW_BEAM_STRIP; the offset pair is added to the centre.
  void AddSprite(const SpriteItem& item, DrawKind kind);
  // Only the left part (ratio of the width) of the source rectangle; kind DRAW_SPRITE or DRAW_WAVE_SPRITE.
  void AddSpritePart(const SpriteItem& item, DrawKind kind, float ratio);
  void AddText(const TextItem& item, DrawKind kind);
  // The outline of rect around the item's centre; the item's slot and sprite number are not used.
  void AddRectOutline(const SpriteItem& item, const plat::RECT& rect, DrawKind kind);
  void AddModel(const ModelItem& item, DrawKind kind);

  // Executes one layer in insertion order; the layer keeps its commands.
  void Flush(int layer);
  // Empties every layer and frees its storage.
  void Clear();

  CGraphic* owner;
  std::vector<DrawCommand> layers[DRAW_LAYER_COUNT];
  plat::CriticalSection lock;

 private:
  // The sprite payload of an item with its centre at (x, y); false when the slot is empty.
  bool BuildSpritePayload(const SpriteItem& item, DrawKind kind, float x, float y, DrawCommand* out);
  void Append(uint8_t layer, const DrawCommand& command);
};
