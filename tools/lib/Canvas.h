#pragma once
// An ARGB picture with the few drawing operations the sample pictures use.
#include <cstdint>
#include <string>
#include <vector>

class Canvas {
 public:
  Canvas(int width, int height, uint32_t fill = 0);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }
  uint32_t At(int x, int y) const;

  void Set(int x, int y, uint32_t argb);
  // Rectangles are left, top, width, height; parts outside the picture are clipped.
  void Fill(int x, int y, int w, int h, uint32_t argb);
  // A top-to-bottom blend from one colour to the other.
  void Gradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom);
  void Frame(int x, int y, int w, int h, int thickness, uint32_t argb);
  // A filled ellipse inside the rectangle; inner > 0 leaves a hole of that fraction of the radius.
  void Ellipse(int x, int y, int w, int h, uint32_t argb, float inner = 0.0f);
  // A disc that fades from the colour at the centre to transparent at the rim.
  void Glow(int x, int y, int w, int h, uint32_t argb);
  // A triangle pointing right (or left) filling the rectangle.
  void Arrow(int x, int y, int w, int h, uint32_t argb, bool left = false);
  // Text of the bitmap font, each dot scale x scale pixels, one blank column between characters.
  void Text(int x, int y, const std::string& text, int scale, uint32_t argb);
  // Text centred in the rectangle at the largest scale (at most maxScale) that fits; '\n' starts a
  // new line.
  void TextCentred(int x, int y, int w, int h, const std::string& text, uint32_t argb, int maxScale = 4);

  bool WritePng(const std::string& path) const;

 private:
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
};

// The width in pixels of a text drawn by Canvas::Text.
int TextWidth(const std::string& text, int scale);
