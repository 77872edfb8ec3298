// SPDX-License-Identifier: MIT
#include "image.h"

#include "little_endian.h"
#include "util/atomic_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace media {

Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
// t = 0 gives a and t = 1 gives b; t is not clamped.
Rgb mix(Rgb a, Rgb b, float t) { return a * (1.0f - t) + b * t; }

// Half-open ranges: fills x0 up to x1 - 1 and y0 up to y1 - 1.
void fillRect(Mask& mask, int x0, int y0, int x1, int y1, float v) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) mask.set(x, y, v);
}

namespace {

// Coverage of a pixel centre at distance d from an edge of a shape: a one
// pixel wide soft edge keeps lines and discs free of stair steps.
float edgeCoverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

}  // namespace

// Draws a capsule. Each pixel centre is projected onto the segment, clamped to its ends, and its
// distance to that point less half the thickness gives the coverage. The scan covers the segment's
// bounds grown by the half thickness plus one pixel for the soft edge.
void line(Mask& mask, float x0, float y0, float x1, float y1, float thickness) {
  const float dx = x1 - x0, dy = y1 - y0;
  const float lengthSq = dx * dx + dy * dy;
  const float r = thickness * 0.5f;
  const int minX = static_cast<int>(std::floor(std::min(x0, x1) - r - 1));
  const int maxX = static_cast<int>(std::ceil(std::max(x0, x1) + r + 1));
  const int minY = static_cast<int>(std::floor(std::min(y0, y1) - r - 1));
  const int maxY = static_cast<int>(std::ceil(std::max(y0, y1) + r + 1));
  for (int y = minY; y <= maxY; ++y) {
    for (int x = minX; x <= maxX; ++x) {
      const float px = x + 0.5f - x0, py = y + 0.5f - y0;
      // A zero-length segment takes t = 0, so it draws a disc at its start.
      float t = lengthSq > 0 ? (px * dx + py * dy) / lengthSq : 0.0f;
      t = std::clamp(t, 0.0f, 1.0f);
      const float ex = px - t * dx, ey = py - t * dy;
      mask.set(x, y, edgeCoverage(std::sqrt(ex * ex + ey * ey) - r));
    }
  }
}

void disc(Mask& mask, float cx, float cy, float radius) {
  // The casts truncate toward zero; the two-pixel margin covers that and the soft edge.
  for (int y = static_cast<int>(cy - radius - 2); y <= static_cast<int>(cy + radius + 2); ++y) {
    for (int x = static_cast<int>(cx - radius - 2); x <= static_cast<int>(cx + radius + 2); ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      mask.set(x, y, edgeCoverage(std::sqrt(dx * dx + dy * dy) - radius));
    }
  }
}

// Coverage falls off with the distance from the circle of the given radius, so the ring is
// thickness wide and centred on that circle.
void ring(Mask& mask, float cx, float cy, float radius, float thickness) {
  for (int y = static_cast<int>(cy - radius - thickness - 2); y <= static_cast<int>(cy + radius + thickness + 2); ++y) {
    for (int x = static_cast<int>(cx - radius - thickness - 2); x <= static_cast<int>(cx + radius + thickness + 2);
         ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      mask.set(x, y, edgeCoverage(std::fabs(std::sqrt(dx * dx + dy * dy) - radius) - thickness * 0.5f));
    }
  }
}

// A separable box blur: each pass averages 2 * radius + 1 neighbours across into b, then down back
// into a. Samples beyond the image count as zero while the divisor stays the same, so values fade
// near the edges. For example, radius 1 at the corner of an all-ones mask gives 2/3 after the
// first direction.
Mask blurred(const Mask& mask, int radius, int passes) {
  Mask a = mask;
  Mask b(mask.width, mask.height);
  const float scale = 1.0f / static_cast<float>(2 * radius + 1);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        float sum = 0;
        for (int k = -radius; k <= radius; ++k) {
          const int xx = x + k;
          if (xx >= 0 && xx < a.width) sum += a.at(xx, y);
        }
        b.at(x, y) = sum * scale;
      }
    }
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        float sum = 0;
        for (int k = -radius; k <= radius; ++k) {
          const int yy = y + k;
          if (yy >= 0 && yy < a.height) sum += b.at(x, yy);
        }
        a.at(x, y) = sum * scale;
      }
    }
  }
  return a;
}

// Adds without clamping; values above 1 are clamped only when converted to bytes.
void addLight(Image& image, const Mask& mask, Rgb colour) {
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) image.at(x, y) = image.at(x, y) + colour * mask.at(x, y);
}

// Blends toward colour by each pixel's coverage: 0 leaves the pixel as it is and 1 replaces it.
void paint(Image& image, const Mask& mask, Rgb colour) {
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) image.at(x, y) = mix(image.at(x, y), colour, mask.at(x, y));
}

// Mixes the coordinates and seed with unsigned multiplies, which wrap modulo 2^32, and returns the
// low 24 bits scaled to 0..1 inclusive.
float hashNoise(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Interpolates hashed values at the corners of the cell holding the point, with the smoothstep
// weight 3t² - 2t³, so slopes are zero at cell edges. Corner indices wrap modulo period / cell, so
// the noise repeats every period when period is a multiple of cell; with cell 16 and period 64,
// corner -1 wraps to 3. period must be at least cell, or the modulus is zero.
float valueNoise(float x, float y, int cell, int period, uint32_t seed) {
  const float fx = x / cell, fy = y / cell;
  const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  const float tx = fx - ix, ty = fy - iy;
  const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const int cells = period / cell;
  auto corner = [&](int cx, int cy) {
    return hashNoise(((cx % cells) + cells) % cells, ((cy % cells) + cells) % cells, seed);
  };
  const float top = corner(ix, iy) * (1 - sx) + corner(ix + 1, iy) * sx;
  const float bottom = corner(ix, iy + 1) * (1 - sx) + corner(ix + 1, iy + 1) * sx;
  return top * (1 - sy) + bottom * sy;
}

namespace {

// Clamps to 0..1 before scaling, so overbright light becomes 255 and negative values become 0.
uint8_t toByte(float c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

std::vector<uint8_t> encodeBmp(const Image& image) {
  // Rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes, and (15 + 3) & ~3 = 16.
  const uint32_t rowBytes = (static_cast<uint32_t>(image.width) * 3 + 3) & ~3u;
  const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(image.height);
  std::vector<uint8_t> out;
  out.reserve(54 + dataBytes);
  // The 14-byte file header and the 40-byte info header make up the 54 bytes before the pixels.
  out.push_back('B');
  out.push_back('M');
  put32(out, 54 + dataBytes);
  put32(out, 0);
  put32(out, 54);
  put32(out, 40);  // BITMAPINFOHEADER
  put32(out, static_cast<uint32_t>(image.width));
  put32(out, static_cast<uint32_t>(image.height));  // positive: bottom-up
  put16(out, 1);
  put16(out, 24);
  put32(out, 0);  // no compression
  put32(out, dataBytes);
  put32(out, 2835);  // 72 dots per inch
  put32(out, 2835);
  put32(out, 0);
  put32(out, 0);
  // A positive height means the first stored row is the bottom one, so rows are written from the
  // last y upward, each pixel as blue, green, red.
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb& p = image.at(x, y);
      out.push_back(toByte(p.b));
      out.push_back(toByte(p.g));
      out.push_back(toByte(p.r));
    }
    for (uint32_t pad = static_cast<uint32_t>(image.width) * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

// reason is set only on failure and otherwise left as it was.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason) {
  const pw::FileWriteResult written = pw::writeFileAtomically(path.c_str(), bytes.data(), bytes.size());
  if (!written.ok) reason = written.reason;
  return written.ok;
}

}  // namespace media
