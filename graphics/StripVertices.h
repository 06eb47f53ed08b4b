#pragma once
// The ribbon of a laser or beam strip along its trail.
#include "graphics/DrawCommand.h"
#include "graphics/SpriteVertex.h"

class CTextureBase;

enum class StripShape {
  Laser,  // width across each segment's direction
  Beam,   // width always along x, turned only by the vertical travel
};

// Fills 2 * pointCount vertices (pointCount 2 to TRAIL_POINTS) of the ribbon through the command's trail.
void BuildStripVertices(const CTextureBase& object, const DrawCommand& command, int pointCount, float halfWidth,
                        StripShape shape, SpriteVertex* out);
