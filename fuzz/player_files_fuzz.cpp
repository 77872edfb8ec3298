// SPDX-License-Identifier: MIT
// Any bytes as the player's progress and settings files: the readers refuse
// or accept without fault, what they accept survives a round trip, and a
// settings change written into any text reads back as that change.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/progress.h"
#include "game/settings.h"

namespace {

bool same(const pw::Progress& a, const pw::Progress& b) {
  if (a.furthestLevel != b.furthestLevel) return false;
  for (int32_t level = 0; level < pw::kProgressLevels; ++level)
    if (a.bestFrames[level] != b.bestFrames[level]) return false;
  return true;
}

void checkProgress(const std::string& text) {
  pw::Progress progress;
  std::string reason;
  if (pw::parseProgress(text, progress, reason) != pw::ProgressParse::Parsed) {
    if (reason.empty()) std::abort();
    return;
  }
  pw::Progress back;
  if (pw::parseProgress(pw::formatProgress(progress), back, reason) != pw::ProgressParse::Parsed) std::abort();
  if (!same(progress, back)) std::abort();
  back.merge(progress);
  if (!same(progress, back)) std::abort();  // merging a record with itself changes nothing
}

void checkSettings(const std::string& text) {
  pw::Settings before;
  std::string reason;
  pw::parseSettings(text, before, reason);
  pw::Settings after = before;
  after.muted = !after.muted;
  after.windowWidth = after.windowWidth == pw::kMinWindowWidth ? pw::kMaxWindowSide : pw::kMinWindowWidth;
  pw::Settings back;
  pw::parseSettings(pw::rewriteChangedSettings(text, before, after), back, reason);
  if (pw::formatSettings(back) != pw::formatSettings(after)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  checkProgress(text);
  checkSettings(text);
  return 0;
}
