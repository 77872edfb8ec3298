// SPDX-License-Identifier: MIT
#include "icon.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "image.h"
#include "png_writer.h"

namespace media {

namespace {

// The drawing is laid out on a 256 x 256 grid, y down.
constexpr float kGrid = 256.0f;

// A point in grid units, y down; it is scaled by size / 256 only when drawn into a mask.
struct Point {
  float x, y;
};

// Round-capped strokes along polylines and filled discs, in one colour, with
// an optional glow (a blurred copy added as light underneath).
struct Layer {
  // Each inner vector is one polyline. In the PNG, segments join consecutive points, so a
  // single-point stroke draws nothing there.
  std::vector<std::vector<Point>> strokes;
  // The full width in grid units, not half of it.
  float strokeWidth = 0;
  std::vector<Point> discCentres;
  float discRadius = 0;
  Rgb colour;
  // Scales only the shapes' coverage, not their glow.
  float opacity = 1;
  float glowSigma = 0;  // grid units; 0: no glow
  Rgb glowColour;
};

// The rounded backing square. Inset 14 puts its edges at 14 and 242 on the grid, and radius 46
// rounds its corners. The outer 4 units form the rim in the rim colour; inside it, the colour
// shades from top to bottom.
struct Tile {
  float inset = 14, radius = 46;
  Rgb top{0.11f, 0.14f, 0.21f}, bottom{0.02f, 0.03f, 0.05f};
  Rgb rim{0.26f, 0.32f, 0.44f};
  float rimWidth = 4;
};

// The back wall of the room and its edges running out towards the viewer.
Layer roomLayer() {
  // The back wall rectangle. The four extra strokes run from its corners out to points near the
  // tile's corners, giving the room its depth.
  const Point backTopLeft{82, 60}, backTopRight{174, 60}, backBottomRight{174, 150}, backBottomLeft{82, 150};
  Layer room;
  room.strokes = {{backTopLeft, backTopRight, backBottomRight, backBottomLeft, backTopLeft},
                  {backTopLeft, {40, 40}},
                  {backTopRight, {216, 40}},
                  {backBottomRight, {216, 216}},
                  {backBottomLeft, {40, 216}}};
  room.strokeWidth = 4;
  room.colour = {0.42f, 0.52f, 0.70f};
  room.opacity = 0.55f;
  return room;
}

// A rope bridge of solid links sagging between two anchored ends.
const std::vector<Point> kBridge = {{34, 174}, {80, 190}, {128, 196}, {176, 190}, {222, 174}};

// The bridge as one polyline through the five mass points, white with a blue glow.
Layer linkLayer() {
  Layer links;
  links.strokes = {kBridge};
  links.strokeWidth = 8;
  links.colour = {1.0f, 1.0f, 1.0f};
  links.glowSigma = 5;
  links.glowColour = {0.35f, 0.55f, 1.0f};
  return links;
}

Layer massLayer() {
  Layer masses;
  // Discs at the same points as the bridge line, so each mass sits on a joint of it.
  masses.discCentres = kBridge;
  masses.discRadius = 11;
  masses.colour = {0.80f, 0.92f, 1.0f};
  masses.glowSigma = 7;
  masses.glowColour = {0.3f, 0.6f, 1.0f};
  return masses;
}

// The robot walking to the right, its feet on the bridge's middle links.
Layer robotLayer() {
  const Point hip{126, 138}, shoulder{130, 104};
  Layer robot;
  // The torso runs from shoulder to hip, two bent legs hang from the hip and two bent arms from
  // the shoulder. The feet end at y 190 and 189, on the bridge's middle stretch.
  robot.strokes = {{shoulder, hip},
                   {hip, {144, 162}, {152, 190}},
                   {hip, {112, 164}, {100, 189}},
                   {shoulder, {148, 120}, {160, 104}},
                   {shoulder, {114, 124}, {104, 140}}};
  robot.strokeWidth = 12;
  robot.discCentres = {{132, 80}};  // the head
  robot.discRadius = 17;
  robot.colour = {1.0f, 0.70f, 0.22f};
  robot.glowSigma = 6;
  robot.glowColour = {0.95f, 0.42f, 0.08f};
  return robot;
}

// The visor on the robot's head, looking the way it walks.
Layer visorLayer() {
  Layer visor;
  visor.strokes = {{{134, 78}, {144, 78}}};
  visor.strokeWidth = 6;
  visor.colour = {0.55f, 0.95f, 1.0f};
  visor.glowSigma = 3;
  visor.glowColour = {0.2f, 0.8f, 1.0f};
  return visor;
}

// Back to front: each later layer is painted over the earlier ones, in both the PNG and the SVG.
std::vector<Layer> layers() { return {roomLayer(), linkLayer(), massLayer(), robotLayer(), visorLayer()}; }

// Coverage of a rounded square, by its distance field, with a one pixel soft edge.
float roundedSquareCoverage(float px, float py, float x0, float x1, float radius) {
  const float cx = std::fmax(std::fmax(x0 + radius - px, px - (x1 - radius)), 0.0f);
  const float cy = std::fmax(std::fmax(x0 + radius - py, py - (x1 - radius)), 0.0f);
  const float outside = std::sqrt(cx * cx + cy * cy) - radius;
  return std::fmin(std::fmax(0.5f - outside, 0.0f), 1.0f);
}

// Scales every point, width and radius from grid units to pixels. Each stroke becomes one capsule
// per segment, so the round joins come from overlapping caps.
Mask layerMask(const Layer& layer, int size, float scale) {
  Mask mask(size, size);
  for (const auto& stroke : layer.strokes) {
    for (size_t i = 1; i < stroke.size(); ++i) {
      line(mask, stroke[i - 1].x * scale, stroke[i - 1].y * scale, stroke[i].x * scale, stroke[i].y * scale,
           layer.strokeWidth * scale);
    }
  }
  for (const Point& c : layer.discCentres) disc(mask, c.x * scale, c.y * scale, layer.discRadius * scale);
  return mask;
}

// Three box blurs of radius r spread like a Gaussian of sigma sqrt(r (r + 1)).
int boxRadiusFor(float sigma) {
  return std::max(1, static_cast<int>(std::lround(std::sqrt(sigma * sigma + 0.25f) - 0.5f)));
}

// The attribute lets the compiler check the format string against the arguments, as it does for
// printf.
void append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Each call's output must stay under 512 characters; vsnprintf cuts anything longer.
void append(std::string& out, const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  out += buffer;
}

// Eight bytes hold the # sign, six hex digits and the terminator when each component lies within
// 0..1.
std::string svgColour(Rgb c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(std::lround(c.r * 255)),
                static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
  return text;
}

// The layer's shapes as SVG elements, drawn in `colour`.
void appendShapes(std::string& out, const Layer& layer, const std::string& colour) {
  // Each stroke becomes one polyline whose points are written as space-separated "x,y" pairs in
  // grid units, with round caps and joins to match the PNG capsules.
  for (const auto& stroke : layer.strokes) {
    out += "    <polyline fill=\"none\" stroke=\"" + colour + "\" points=\"";
    for (size_t i = 0; i < stroke.size(); ++i) append(out, "%s%g,%g", i == 0 ? "" : " ", stroke[i].x, stroke[i].y);
    append(out, "\" stroke-width=\"%g\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n", layer.strokeWidth);
  }
  for (const Point& c : layer.discCentres) {
    append(out, "    <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"%s\"/>\n", c.x, c.y, layer.discRadius, colour.c_str());
  }
}

}  // namespace

// First fills every pixel with the tile. Alpha is the outer rounded square's coverage; the colour
// is the rim where the inner square does not cover and the vertical gradient where it does. Then
// each layer adds its blurred mask as light and paints its shape at its opacity. Layers never
// touch alpha, so the only transparency comes from the tile's shape.
std::vector<uint8_t> makeIconPng(int size) {
  const float scale = static_cast<float>(size) / kGrid;
  const Tile tile;
  Image image(size, size);
  Mask alpha(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The pixel row's centre in grid units, so the gradient runs from top at grid 0 to bottom at
      // 256 at any size.
      const float gridY = (y + 0.5f) / scale;
      alpha.at(x, y) = roundedSquareCoverage(x + 0.5f, y + 0.5f, tile.inset * scale, (kGrid - tile.inset) * scale,
                                             tile.radius * scale);
      // The rim: the band just inside the tile's edge.
      const float inner =
          roundedSquareCoverage(x + 0.5f, y + 0.5f, (tile.inset + tile.rimWidth) * scale,
                                (kGrid - tile.inset - tile.rimWidth) * scale, (tile.radius - tile.rimWidth) * scale);
      image.at(x, y) = mix(tile.rim, mix(tile.top, tile.bottom, gridY / kGrid), inner);
    }
  }
  for (const Layer& layer : layers()) {
    const Mask mask = layerMask(layer, size, scale);
    // Glow sigma is in grid units, so it is scaled to pixels before the box radius is chosen.
    // Three passes approximate the Gaussian, and the glow goes under the shape because it is added
    // before paint.
    if (layer.glowSigma > 0) addLight(image, blurred(mask, boxRadiusFor(layer.glowSigma * scale), 3), layer.glowColour);
    Mask covered = mask;
    // Opacity scales the coverage, so paint blends only that fraction of the layer colour over
    // what lies beneath.
    for (float& v : covered.values) v *= layer.opacity;
    paint(image, covered, layer.colour);
  }
  return encodePng(image, alpha);
}

// Writes the drawing in grid units with a 256 viewBox, so it scales. The rim and gradient are two
// stacked rounded rectangles, the second inset by the rim width, as in the PNG. Each glowing layer
// gets a Gaussian blur filter whose id carries the layer's index in layers().
std::string makeIconSvg() {
  const Tile tile;
  const float side = kGrid - 2 * tile.inset;
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
  out += "  <defs>\n";
  out += "    <linearGradient id=\"tile\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"256\" gradientUnits=\"userSpaceOnUse\">\n";
  out += "      <stop offset=\"0\" stop-color=\"" + svgColour(tile.top) + "\"/>\n";
  out += "      <stop offset=\"1\" stop-color=\"" + svgColour(tile.bottom) + "\"/>\n";
  out += "    </linearGradient>\n";
  const std::vector<Layer> all = layers();
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].glowSigma <= 0) continue;
    // The filter region is widened to twice the bounding box so the blur is not clipped; %% writes
    // a literal percent sign.
    append(out, "    <filter id=\"glow%zu\" x=\"-50%%\" y=\"-50%%\" width=\"200%%\" height=\"200%%\">", i);
    append(out, "<feGaussianBlur stdDeviation=\"%g\"/></filter>\n", all[i].glowSigma);
  }
  out += "  </defs>\n";
  append(out, "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" fill=\"%s\"/>\n", tile.inset, tile.inset,
         side, side, tile.radius, svgColour(tile.rim).c_str());
  append(out, "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" fill=\"url(#tile)\"/>\n",
         tile.inset + tile.rimWidth, tile.inset + tile.rimWidth, side - 2 * tile.rimWidth, side - 2 * tile.rimWidth,
         tile.radius - tile.rimWidth);
  for (size_t i = 0; i < all.size(); ++i) {
    const Layer& layer = all[i];
    // The glow copy is drawn first, in the glow colour through that layer's filter, and the shapes
    // are drawn at the layer's opacity over it.
    if (layer.glowSigma > 0) {
      append(out, "  <g filter=\"url(#glow%zu)\">\n", i);
      appendShapes(out, layer, svgColour(layer.glowColour));
      out += "  </g>\n";
    }
    append(out, "  <g opacity=\"%g\">\n", layer.opacity);
    appendShapes(out, layer, svgColour(layer.colour));
    out += "  </g>\n";
  }
  out += "</svg>\n";
  return out;
}

}  // namespace media
