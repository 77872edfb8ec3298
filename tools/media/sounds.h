// SPDX-License-Identifier: MIT
#pragma once
// The game's music and sound effects, synthesised: 16-bit mono PCM WAV at 22,050 Hz.

#include <cstdint>
#include <vector>

namespace media {

std::vector<uint8_t> makeSong();   // "songfinal.wav": a tune of a minute or so that loops seamlessly
std::vector<uint8_t> makeChime();  // "bingl.wav": a soft bell
std::vector<uint8_t> makeBlip();   // "bing2.wav": a short rising blip (a jump)
std::vector<uint8_t> makeStart();  // "start.wav": play starts
std::vector<uint8_t> makeLand();   // "land.wav": the body comes down after a fall
std::vector<uint8_t> makeDeath();  // "death.wav": the robot dies

}  // namespace media
