// SPDX-License-Identifier: MIT
// How pictures are packed into texture arrays: only where the packed layer
// samples exactly as the picture itself, and never into a layer too large to
// make at start-up.

#include <gtest/gtest.h>

#include <vector>

#include "platform/gl/picture_arrays.h"

namespace pw {
namespace {

// Each case gives the picture sizes in input order, the place expected for each picture at the
// same index, and the number of arrays placePictures should report.
struct Case {
  const char* name;
  std::vector<PictureSize> sizes;
  std::vector<PicturePlace> places;  // array, layer, scale
  int arrays;
};

TEST(PictureArrays, PlacesPicturesWhereTheySampleExactly) {
  const Case cases[] = {
      {"the game's pictures and the white texel",
       {{128, 128}, {256, 256}, {64, 64}, {512, 512}, {512, 512}, {256, 256}, {1, 1}},
       {{1, 2, 2}, {1, 0, 1}, {1, 3, 4}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 4, 256}},
       2},
      {"a scale that is no power of two gets its own array", {{96, 96}, {32, 32}}, {{0, 0, 1}, {1, 0, 1}}, 2},
      {"another shape gets its own array", {{64, 32}, {64, 64}}, {{1, 0, 1}, {0, 0, 1}}, 2},
      {"same shape, twice the size, joins", {{64, 32}, {128, 64}}, {{0, 1, 2}, {0, 0, 1}}, 1},
      {"no scaling into a layer past the limit", {{512, 512}, {256, 256}}, {{0, 0, 1}, {1, 0, 1}}, 2},
      {"equal sizes join without scaling, first first", {{300, 200}, {300, 200}}, {{0, 0, 1}, {0, 1, 1}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // placePictures fills this caller-owned buffer, one place per size, and returns the per-array
    // layer sizes and layer counts.
    std::vector<PicturePlace> places(c.sizes.size());
    const PictureArrays arrays = placePictures(c.sizes.data(), static_cast<int>(c.sizes.size()), places.data());
    ASSERT_EQ(arrays.count, c.arrays);
    std::vector<int> layers(static_cast<size_t>(arrays.count), 0);
    for (size_t i = 0; i < places.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(places[i].array, c.places[i].array);
      EXPECT_EQ(places[i].layer, c.places[i].layer);
      EXPECT_EQ(places[i].scale, c.places[i].scale);
      // The array's layer size must equal the picture times its scale: in the first case, 128x128
      // at scale 2, 64x64 at scale 4 and 1x1 at scale 256 all give array 1's 256x256 layers.
      const PictureSize held = arrays.sizes[places[i].array];
      EXPECT_EQ(held.width, c.sizes[i].width * places[i].scale);
      EXPECT_EQ(held.height, c.sizes[i].height * places[i].scale);
      ++layers[static_cast<size_t>(places[i].array)];
    }
    // The places counted per array must match the layer count each array reports, so no array
    // claims a layer that no picture fills.
    for (int a = 0; a < arrays.count; ++a) EXPECT_EQ(arrays.layers[a], layers[static_cast<size_t>(a)]);
  }
}

}  // namespace
}  // namespace pw
