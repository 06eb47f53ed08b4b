/*
 * Decodes an image file held in memory into 0xAARRGGBB pixels. DecodeImage picks a decoder by the
 * leading bytes; PNG and JPEG are handled here through libpng and libjpeg, the other formats by
 * readers that take a ByteReader. SizeAccepted is the common size limit, checked before pixel
 * memory is allocated, and ChannelMask extracts colour channels from packed pixels. A failed
 * decode leaves the caller an empty DecodedImage.
 */
#include "platform/gfx/Image.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "platform/gfx/ImageReaders.h"

namespace plat::gfx {

namespace {

constexpr uint32_t MAX_IMAGE_SIDE = 8192;
// 16,777,216 pixels: 8192 x 2048 just fits, while 8192 x 8192 is refused although both sides are
// allowed.
constexpr uint64_t MAX_IMAGE_PIXELS = 16u << 20;

bool DecodePng(const void* data, size_t size, DecodedImage& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return false;
  if (!SizeAccepted(image.width, image.height)) {
    png_image_free(&image);
    return false;
  }
  // Taken before the next line replaces the file's own format with the requested one. An image
  // with a colour map counts as having alpha too.
  out.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0 || image.colormap_entries > 0;
  image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
  out.width = image.width;
  out.height = image.height;
  out.argb.assign(static_cast<size_t>(image.width) * image.height, 0);
  if (!png_image_finish_read(&image, nullptr, out.argb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  out.fileFormat = 3;
  return true;
}

// The base comes first so that JpegFail can cast libjpeg's error pointer back to the whole struct
// and reach the jump buffer.
struct JpegError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void JpegSilent(j_common_ptr, int) {}
void JpegNoOutput(j_common_ptr) {}

// Kept apart from the objects with destructors: longjmp leaves this frame.
bool DecodeJpegRows(jpeg_decompress_struct& info, JpegError& error, const void* data, size_t size,
                    DecodedImage& out, std::vector<uint8_t>& row) {
  // Set before the first libjpeg call, since each of them may end in JpegFail, which lands here
  // and returns false.
  if (setjmp(error.jump)) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  info.out_color_space = JCS_RGB;
  if (!SizeAccepted(info.image_width, info.image_height)) return false;
  jpeg_start_decompress(&info);
  if (info.output_components != 3) return false;
  out.width = info.output_width;
  out.height = info.output_height;
  out.argb.assign(static_cast<size_t>(out.width) * out.height, 0);
  row.resize(static_cast<size_t>(out.width) * 3);
  while (info.output_scanline < info.output_height) {
    // Read before the call below, which advances output_scanline.
    const uint32_t y = info.output_scanline;
    JSAMPROW rows[1] = {row.data()};
    if (jpeg_read_scanlines(&info, rows, 1) != 1) return false;
    uint32_t* o = out.argb.data() + static_cast<size_t>(y) * out.width;
    for (uint32_t x = 0; x < out.width; ++x)
      o[x] = 0xFF000000u | uint32_t{row[3 * x]} << 16 | uint32_t{row[3 * x + 1]} << 8 | row[3 * x + 2];
  }
  jpeg_finish_decompress(&info);
  return true;
}

bool DecodeJpeg(const void* data, size_t size, DecodedImage& out) {
  jpeg_decompress_struct info;
  JpegError error;
  std::memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&error.base);
  error.base.error_exit = JpegFail;
  error.base.emit_message = JpegSilent;
  error.base.output_message = JpegNoOutput;
  // Owned by this frame, which longjmp does not leave, so its memory is freed after an error as
  // well.
  std::vector<uint8_t> row;
  const bool ok = DecodeJpegRows(info, error, data, size, out, row);
  // Reached after success, early return and jump alike. The struct was zeroed above, so this also
  // works if creation failed.
  jpeg_destroy_decompress(&info);
  out.hasAlpha = false;
  out.fileFormat = 1;
  return ok;
}

}  // namespace

bool SizeAccepted(uint32_t width, uint32_t height) {
  return width > 0 && height > 0 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE &&
         uint64_t{width} * height <= MAX_IMAGE_PIXELS;
}

// For 0x07E0 the shift is 5 and the bit count 6, and 0x07E0 >> 5 = 0x3F equals (1 << 6) - 1. An
// empty mask or one with gaps returns before the fields are set.
ChannelMask::ChannelMask(uint32_t mask) {
  if (mask == 0) return;
  const uint32_t shift = static_cast<uint32_t>(__builtin_ctz(mask));
  const uint32_t bits = static_cast<uint32_t>(__builtin_popcount(mask));
  // Only a run of contiguous bits is a channel.
  if (bits < 32 && (mask >> shift) != (1u << bits) - 1) return;
  mask_ = mask;
  shift_ = shift;
  bits_ = bits;
}

// Scales the channel to 8 bits. Wider ones keep their top 8 bits; narrower ones repeat their
// pattern downwards, so full stays 255. The 5-bit value 22 gives 22 << 3 = 176, then 22 >> 2 = 5,
// together 181.
uint32_t ChannelMask::Read(uint32_t pixel) const {
  if (bits_ == 0) return 0;
  const uint32_t v = (pixel & mask_) >> shift_;
  if (bits_ >= 8) return v >> (bits_ - 8);
  uint32_t out = 0;
  for (int at = 8 - static_cast<int>(bits_); at > -static_cast<int>(bits_); at -= static_cast<int>(bits_))
    out |= at >= 0 ? v << at : v >> -at;
  return out & 0xFF;
}

bool DecodeImage(const void* data, size_t size, DecodedImage& out) {
  static const unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  static const unsigned char JPEG_SIGNATURE[3] = {0xFF, 0xD8, 0xFF};
  out = DecodedImage{};
  if (!data) return false;
  const ByteReader file(data, size);
  bool ok = false;
  if (size >= 8 && std::memcmp(data, PNG_SIGNATURE, 8) == 0)
    ok = DecodePng(data, size, out);
  else if (size >= 3 && std::memcmp(data, JPEG_SIGNATURE, 3) == 0)
    ok = DecodeJpeg(data, size, out);
  else if (size >= 2 && std::memcmp(data, "BM", 2) == 0)
    ok = DecodeBmp(file, out);
  else if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0)
    ok = DecodeDds(file, out);
  else
    ok = DecodeTga(file, out);
  // Drops the size or pixels that a decoder stored before it failed.
  if (!ok) out = DecodedImage{};
  return ok;
}

}  // namespace plat::gfx
