// SPDX-License-Identifier: MIT
#pragma once
// Which texture array each picture goes into. Flushes whose pictures share
// an array can share a draw, and every draw costs the driver a vertex buffer
// and a share of the frame's binning, so pictures are packed into as few
// arrays as stays exact: a picture joins an array of its own size, or of its
// size times a power of two when it is small, stored there with each texel
// repeated k x k times. With nearest filtering and repeat wrapping a texture
// coordinate then picks the same texel as in the picture's own texture:
// scaling by a power of two is exact in floating point, and
// floor(k u w) / k == floor(u w).

#include <cstdint>

namespace pw {

constexpr int kMaxPictureArrays = 8;
constexpr int kMaxPicturesPerArray = 8;
// Scaled-up layers are made on the CPU at start-up; past this many texels
// per layer a picture gets an array of its own size instead.
constexpr int32_t kScaledLayerTexelLimit = 256 * 256;

struct PictureSize {
  int width;
  int height;
};

struct PicturePlace {
  int array = -1;  // index into PictureArrays::sizes
  int layer = 0;
  int scale = 1;  // each texel repeated scale x scale times
};

struct PictureArrays {
  int count = 0;
  PictureSize sizes[kMaxPictureArrays] = {};
  int layers[kMaxPictureArrays] = {};
};

// Places `count` pictures (at most kMaxPictureArrays, so each can have an
// array of its own), larger ones first so that smaller ones can join them. Sizes are positive.
PictureArrays placePictures(const PictureSize* sizes, int count, PicturePlace* places);

}  // namespace pw
