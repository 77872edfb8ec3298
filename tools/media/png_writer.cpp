// SPDX-License-Identifier: MIT
#include "png_writer.h"

#include <png.h>

#include <algorithm>
#include <cmath>

namespace media {

namespace {

// Turns an Image and its alpha Mask into 8-bit RGBA PNG bytes in memory. toByte clamps and rounds
// each channel, so 0.5 becomes lround(127.5) = 128. encodePng fills an interleaved row buffer,
// then libpng writes it through appendBytes into a vector.
uint8_t toByte(float c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

}  // namespace

std::vector<uint8_t> encodePng(const Image& image, const Mask& alpha) {
  std::vector<uint8_t> rgba(static_cast<size_t>(image.width) * image.height * 4);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * image.width + x) * 4];
      const uint8_t a = toByte(alpha.at(x, y));
      const Rgb& c = image.at(x, y);
      // Fully transparent pixels carry no colour, so nothing stray shows when scaled.
      p[0] = a == 0 ? 0 : toByte(c.r);
      p[1] = a == 0 ? 0 : toByte(c.g);
      p[2] = a == 0 ? 0 : toByte(c.b);
      p[3] = a;
    }
  }

  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  // On a libpng error, control jumps back to this setjmp with a nonzero result, so the structs are
  // freed and an empty vector is returned.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  // The bytes go into out through appendBytes; the flush callback has nothing to do because the
  // output stays in memory.
  png_set_write_fn(png, &out, appendBytes, noFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) png_write_row(png, &rgba[static_cast<size_t>(y) * image.width * 4]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace media
