#pragma once
// Rect files (".rct"): 16-byte records of left, top, right and bottom, little-endian, no header.
#include <string>
#include <vector>

#include "platform/gfx/Types.h"

// The bytes of a rect file holding the rectangles in order.
std::string EncodeRectList(const std::vector<plat::RECT>& rects);
// Writes a rect file; false when it cannot be written.
bool WriteRectList(const std::string& path, const std::vector<plat::RECT>& rects);
// "left,top,right,bottom" into a rectangle; false for any other text.
bool ParseRectText(const std::string& text, plat::RECT& out);
