#pragma once
// Inside the image decoder: the readers of each file format and what they share. Each reader
// fills out only for a whole, valid file of its format.
#include <cstddef>
#include <cstdint>

#include "platform/gfx/Image.h"

namespace plat::gfx {

// Images beyond 8192 pixels a side or 16M pixels are refused before any memory is taken for them.
bool SizeAccepted(uint32_t width, uint32_t height);

// Little-endian fields of a file, read only inside its bytes.
class ByteReader {
 public:
  ByteReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
  size_t Size() const { return size_; }
  bool Has(size_t offset, size_t count) const { return offset <= size_ && count <= size_ - offset; }
  const uint8_t* At(size_t offset) const { return data_ + offset; }
  // Callers check Has(offset, width) first.
  uint32_t U8(size_t offset) const { return data_[offset]; }
  uint32_t U16(size_t offset) const { return data_[offset] | uint32_t{data_[offset + 1]} << 8; }
  uint32_t U32(size_t offset) const { return U16(offset) | U16(offset + 2) << 16; }

 private:
  const uint8_t* data_;
  size_t size_;
};

// A colour channel of a packed pixel, given by its bit mask, widened to 8 bits by repeating its
// bits (a 5-bit 0x1F reads 0xFF, 0x10 reads 0x84).
class ChannelMask {
 public:
  ChannelMask() = default;
  explicit ChannelMask(uint32_t mask);
  // A mask of 1 to 32 contiguous bits.
  bool Usable() const { return bits_ > 0; }
  uint32_t Read(uint32_t pixel) const;

 private:
  uint32_t mask_ = 0, shift_ = 0, bits_ = 0;
};

bool DecodeBmp(const ByteReader& file, DecodedImage& out);
bool DecodeDds(const ByteReader& file, DecodedImage& out);
// TGA has no signature: the header's fields decide whether the data is one.
bool DecodeTga(const ByteReader& file, DecodedImage& out);

}  // namespace plat::gfx
