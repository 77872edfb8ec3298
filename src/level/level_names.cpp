#include "level/level_names.h"

namespace pw {

namespace {

// Kept in step with data/levels/README.md (a test compares the two).
constexpr const char* kNames[kLevelNameCount] = {
    "First steps",
    "The wall",
    "Red is deadly",
    "Rope bridge",
    "The ceiling",
    "The wheel",
    "The crate",
    "The swing",
    "The yellow mesa",
    "The jet ferry",
    "Crates on the ceiling",
    "Windmills",
    "The cave roof",
    "The sled",
    "Crate bridge",
    "The tower",
    "The sky lift",
    "Plug the hole",
    "The mill on the high road",
    "The last climb",
    "The End",
};

}  // namespace

const char* levelName(int n) { return n >= 0 && n < kLevelNameCount ? kNames[n] : nullptr; }

}  // namespace pw
