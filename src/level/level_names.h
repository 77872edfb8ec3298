#pragma once
// The names of the levels, as the level banner and the level table show them.

namespace pw {

constexpr int kLevelNameCount = 21;  // the twenty numbered levels and the closing one

// The name of level n of the sequence, counted as levelFileName counts
// (0: "Level1.lev", 20: "end.lev"); null outside 0..20.
const char* levelName(int n);

}  // namespace pw
