// SPDX-License-Identifier: MIT
#include "platform/gl/picture_arrays.h"

namespace pw {

namespace {

// The power of two by which `picture` is scaled to `array`'s size; 0 when
// none fits or the scaled layer would be too large to make at start-up.
int scaleInto(PictureSize picture, PictureSize array) {
  if (array.width % picture.width != 0 || array.height % picture.height != 0) return 0;
  const int k = array.width / picture.width;
  if (array.height / picture.height != k || (k & (k - 1)) != 0) return 0;
  const int64_t texels = static_cast<int64_t>(array.width) * array.height;
  return k == 1 || texels <= kScaledLayerTexelLimit ? k : 0;
}

int64_t area(PictureSize s) { return static_cast<int64_t>(s.width) * s.height; }

}  // namespace

PictureArrays placePictures(const PictureSize* sizes, int count, PicturePlace* places) {
  PictureArrays arrays;
  bool placed[kMaxPictureArrays] = {};
  for (int round = 0; round < count; ++round) {
    // The largest picture not yet placed; the earliest among equals.
    int next = -1;
    for (int i = 0; i < count; ++i) {
      if (!placed[i] && (next < 0 || area(sizes[i]) > area(sizes[next]))) next = i;
    }
    placed[next] = true;
    PicturePlace& place = places[next];
    place = PicturePlace{};
    for (int a = 0; a < arrays.count && place.array < 0; ++a) {
      const int k = arrays.layers[a] < kMaxPicturesPerArray ? scaleInto(sizes[next], arrays.sizes[a]) : 0;
      if (k > 0) place = PicturePlace{a, arrays.layers[a]++, k};
    }
    if (place.array < 0) {
      const int a = arrays.count++;
      arrays.sizes[a] = sizes[next];
      place = PicturePlace{a, arrays.layers[a]++, 1};
    }
  }
  return arrays;
}

}  // namespace pw
