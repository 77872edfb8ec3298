// SPDX-License-Identifier: MIT
#pragma once
// Media files read whole and checked before any decoder sees them: only a
// regular file of a size the game can use, whose header passes its check.
// On success `bytes` holds the whole file, ready to hand to a decoder from
// memory; on failure the check's reason says why (without the file's name).

#include <string>

#include "util/bmp_header.h"
#include "util/ogg_header.h"
#include "util/wav_header.h"

namespace pw {

BmpHeaderCheck readCheckedBmp(const char* path, std::string& bytes);
WavHeaderCheck readCheckedWav(const char* path, std::string& bytes);
OggHeaderCheck readCheckedOgg(const char* path, std::string& bytes);

}  // namespace pw
