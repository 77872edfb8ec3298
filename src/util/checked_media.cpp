// SPDX-License-Identifier: MIT
#include "util/checked_media.h"

#include <cstdint>
#include <cstdio>

#include "util/regular_file.h"

namespace pw {

namespace {

// Reads the file and runs `check` on it; a failed read fills the reason.
template <typename Check, typename Checker>
Check readChecked(const char* path, size_t maxBytes, std::string& bytes, Checker check) {
  const FileReadResult read = readRegularFile(path, maxBytes, bytes);
  if (!read.ok) {
    Check failed;
    std::snprintf(failed.reason, sizeof failed.reason, "%s", read.reason);
    return failed;
  }
  return check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Room for headers and chunks beside the sample data.
constexpr size_t kMaxSoundFileBytes = kMaxSoundDataBytes + 65536;

}  // namespace

BmpHeaderCheck readCheckedBmp(const char* path, std::string& bytes) {
  return readChecked<BmpHeaderCheck>(path, kMaxPictureFileBytes, bytes, checkBmpHeader);
}

WavHeaderCheck readCheckedWav(const char* path, std::string& bytes) {
  return readChecked<WavHeaderCheck>(path, kMaxSoundFileBytes, bytes, checkWavHeader);
}

OggHeaderCheck readCheckedOgg(const char* path, std::string& bytes) {
  return readChecked<OggHeaderCheck>(path, kMaxOggFileBytes, bytes, checkOggHeader);
}

}  // namespace pw
