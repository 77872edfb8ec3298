// SPDX-License-Identifier: MIT
// make_media: writes the game's pictures, sounds and screen effect, and the
// desktop icons into OUTPUT_FOLDER/icons.
//   make_media OUTPUT_FOLDER
// The output is the same, byte for byte, on every run; the repository keeps
// it in data/.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "effect.h"
#include "icon.h"
#include "image.h"
#include "sounds.h"
#include "textures.h"

namespace {

bool write(const std::string& folder, const char* name, const std::vector<uint8_t>& bytes) {
  const std::string path = folder + "/" + name;
  std::string reason;
  if (media::writeFile(path, bytes, reason)) return true;
  std::fprintf(stderr, "make_media: cannot write %s: %s\n", path.c_str(), reason.c_str());
  return false;
}

// The icon the desktop shows for the game, at the sizes its menus ask for most.
bool writeIcons(const std::string& folder) {
  const std::string icons = folder + "/icons";
  std::error_code error;
  std::filesystem::create_directories(icons, error);
  const std::string svg = media::makeIconSvg();
  return write(icons, "plenkwise-48.png", media::makeIconPng(48)) &&
         write(icons, "plenkwise-128.png", media::makeIconPng(128)) &&
         write(icons, "plenkwise-256.png", media::makeIconPng(256)) &&
         write(icons, "plenkwise.svg", std::vector<uint8_t>(svg.begin(), svg.end()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_media OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::string effect = media::makeEffect();
  const bool ok = write(folder, "Title.bmp", media::encodeBmp(media::makeTitle())) &&
                  write(folder, "toolhud2.bmp", media::encodeBmp(media::makeToolhud())) &&
                  write(folder, "particle.bmp", media::encodeBmp(media::makeParticle())) &&
                  write(folder, "gradbw.bmp", media::encodeBmp(media::makeGradbw())) &&
                  write(folder, "exp20.bmp", media::encodeBmp(media::makeExp20())) &&
                  write(folder, "exp22.bmp", media::encodeBmp(media::makeExp22())) &&
                  write(folder, "songfinal.wav", media::makeSong()) && write(folder, "bingl.wav", media::makeChime()) &&
                  write(folder, "bing2.wav", media::makeBlip()) && write(folder, "start.wav", media::makeStart()) &&
                  write(folder, "land.wav", media::makeLand()) && write(folder, "death.wav", media::makeDeath()) &&
                  write(folder, "myshader.fx", std::vector<uint8_t>(effect.begin(), effect.end()));
  const bool iconsOk = writeIcons(folder);
  return ok && iconsOk ? 0 : 1;
}
