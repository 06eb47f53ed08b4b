#pragma once
// A small PNG encoder for fixtures and sample data: 8-bit RGB or RGBA, stored (uncompressed) deflate.
#include <cstdint>
#include <string>
#include <vector>

// argb: width x height pixels 0xAARRGGBB, rows top first. alpha false writes RGB.
std::string EncodePng(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb, bool alpha);
bool WritePng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint32_t>& argb, bool alpha);
