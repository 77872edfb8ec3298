// SPDX-License-Identifier: MIT
#include "platform/sdl/sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "util/checked_media.h"
#include "util/media_search.h"

namespace pw {

namespace {

constexpr int kCopiesPerEffect = 5;
constexpr int kMixRate = 44100;
constexpr int kMixSamples = 512;  // about 12 ms of buffering at 44.1 kHz

// One effect file per cue, in the order of SoundCue.
constexpr const char* kEffectFiles[kSoundCueKinds] = {"start.wav", "bing2.wav", "land.wav", "death.wav", "bingl.wav"};
#ifdef __EMSCRIPTEN__
// A twentieth of the WAV's size: the page downloads it.
constexpr const char* kMusicFile = "songfinal.ogg";
#else
constexpr const char* kMusicFile = "songfinal.wav";
#endif

bool g_open = false;
Mix_Music* g_music = nullptr;
std::string g_musicBytes;  // the music streams from here while it plays
Mix_Chunk* g_effects[kSoundCueKinds] = {};

// The audio library and its back ends print their probing of devices that
// are not there; the one line that matters is ours.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

bool openDevice() {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(kMixRate, MIX_DEFAULT_FORMAT, 2, kMixSamples) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// The media path of a sound, or false after saying it is missing.
bool findSound(const char* name, char* path, size_t capacity) {
  if (succeeded(findMediaFile(path, capacity, name))) return true;
  std::fprintf(stderr, "plenkwise: no sound \"%s\": not found\n", name);
  return false;
}

// The file read whole and checked before the mixer decodes it (a pipe, a
// huge file, a lying header or an empty data chunk is refused), as memory
// the mixer reads from; null after saying why not.
template <typename Check>
SDL_RWops* toMixer(const char* what, const char* path, const Check& header, const std::string& bytes) {
  if (header.ok) return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  std::fprintf(stderr, "plenkwise: no %s \"%s\": %s\n", what, path, header.reason);
  return nullptr;
}

// A WAV file, or an Ogg Vorbis one by its name.
SDL_RWops* checkedSound(const char* what, const char* path, std::string& bytes) {
  const size_t length = std::strlen(path);
  if (length >= 4 && std::strcmp(path + length - 4, ".ogg") == 0)
    return toMixer(what, path, readCheckedOgg(path, bytes), bytes);
  return toMixer(what, path, readCheckedWav(path, bytes), bytes);
}

int loadEffects() {
  Mix_AllocateChannels(kSoundCueKinds * kCopiesPerEffect);
  int loaded = 0;
  for (int cue = 0; cue < kSoundCueKinds; ++cue) {
    // Channels cue*5 .. cue*5+4 play this effect: five copies may overlap.
    Mix_GroupChannels(cue * kCopiesPerEffect, cue * kCopiesPerEffect + kCopiesPerEffect - 1, cue);
    char path[kMediaPathCapacity];
    if (!findSound(kEffectFiles[cue], path, sizeof path)) continue;
    std::string bytes;
    SDL_RWops* checked = checkedSound("sound", path, bytes);
    if (checked == nullptr) continue;
    g_effects[cue] = Mix_LoadWAV_RW(checked, 1);  // decoded into the chunk: the bytes may go
    if (g_effects[cue] == nullptr) {
      std::fprintf(stderr, "plenkwise: no sound \"%s\": %s\n", path, Mix_GetError());
    } else {
      ++loaded;
    }
  }
  return loaded;
}

int startMusic() {
  char path[kMediaPathCapacity];
  if (!findSound(kMusicFile, path, sizeof path)) return 0;
  SDL_RWops* checked = checkedSound("music", path, g_musicBytes);
  if (checked == nullptr) return 0;
  g_music = Mix_LoadMUS_RW(checked, 1);
  if (g_music == nullptr) {
    std::fprintf(stderr, "plenkwise: no music \"%s\": %s\n", path, Mix_GetError());
    return 0;
  }
  Mix_PlayMusic(g_music, -1);
  return 1;
}

}  // namespace

namespace {

#ifndef PLENKWISE_NO_THREADS
std::thread g_starting;

void finishStarting() {
  if (g_starting.joinable()) g_starting.join();
}

bool stillStarting() { return g_starting.joinable(); }
#else
void finishStarting() {}
bool stillStarting() { return false; }
#endif

void applyMute(bool muted) {
  if (!g_open) return;
  Mix_Volume(-1, muted ? 0 : MIX_MAX_VOLUME);
  Mix_VolumeMusic(muted ? 0 : MIX_MAX_VOLUME);
}

}  // namespace

int startSound(bool muted) {
  if (!openDevice()) {
    std::fprintf(stderr, "plenkwise: no audio device (%s): playing without sound\n", SDL_GetError());
    return 0;
  }
  g_open = true;
  const int loaded = loadEffects();
  applyMute(muted);  // before the music starts, so a muted game never makes a sound
  return loaded + startMusic();
}

void startSoundInBackground(bool muted) {
  finishStarting();
#ifndef PLENKWISE_NO_THREADS
  g_starting = std::thread([muted] { startSound(muted); });
#else
  startSound(muted);
#endif
}

void playSoundCues(const SoundCueQueue& cues) {
  if (cues.count == 0 && stillStarting()) return;  // nothing to play yet: no need to wait
  finishStarting();
  if (!g_open) return;
  for (int32_t i = 0; i < cues.count; ++i) {
    const int kind = static_cast<int>(cues.cues[i]);
    Mix_Chunk* chunk = g_effects[kind];
    if (chunk == nullptr) continue;
    // A free copy, else the copy that has played longest starts again.
    int channel = Mix_GroupAvailable(kind);
    if (channel < 0) channel = Mix_GroupOldest(kind);
    Mix_PlayChannel(channel, chunk, 0);
  }
}

void setSoundMuted(bool muted) {
  finishStarting();
  applyMute(muted);
}

void stopSound() {
  finishStarting();
  if (!g_open) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (Mix_Chunk*& chunk : g_effects) {
    if (chunk != nullptr) Mix_FreeChunk(chunk);
    chunk = nullptr;
  }
  if (g_music != nullptr) Mix_FreeMusic(g_music);
  g_music = nullptr;
  g_musicBytes = std::string();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_open = false;
}

}  // namespace pw
