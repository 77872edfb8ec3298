// SPDX-License-Identifier: MIT
#include "sounds.h"

#include "little_endian.h"

#include <algorithm>
#include <cmath>

namespace media {

namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 6.283185307179586;

using Samples = std::vector<double>;

double noteFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// Scales the peak to `peak` of full range and writes a RIFF WAVE file.
std::vector<uint8_t> encodeWav(const Samples& samples, double peak) {
  double largest = 1e-9;
  for (double s : samples) largest = std::max(largest, std::fabs(s));
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  // Sized up front: the 44-byte header and the samples are known, and GCC's
  // -O3 overflow check misreads inserts into an empty vector.
  out.reserve(44 + static_cast<size_t>(dataBytes));
  putTag(out, "RIFF");
  put32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, kRate);
  put32(out, kRate * 2);
  put16(out, 2);
  put16(out, 16);
  putTag(out, "data");
  put32(out, dataBytes);
  for (double s : samples) {
    const long v = std::lround(s / largest * peak * 32767.0);
    put16(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32767L, 32767L)))));
  }
  return out;
}

// A bell-like tone: inharmonic partials that die away, the high ones first.
void addBell(Samples& out, size_t start, double frequency, double seconds, double level) {
  static const double kPartials[][3] = {{1.0, 1.0, 1.0}, {2.76, 0.4, 2.2}, {5.4, 0.18, 4.0}, {8.93, 0.06, 6.0}};
  const size_t n = static_cast<size_t>(seconds * kRate);
  for (size_t i = 0; i < n && start + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double attack = std::min(1.0, t / 0.004);
    double s = 0;
    for (const auto& p : kPartials)
      s += p[1] * std::exp(-t * p[2] * 3.0 / seconds) * std::sin(kTwoPi * frequency * p[0] * t);
    out[start + i] += level * attack * s;
  }
}

// A mellow plucked note: a few harmonics under a quick decay.
void addPluck(Samples& out, size_t start, double frequency, double seconds, double level) {
  const size_t n = static_cast<size_t>(seconds * kRate);
  for (size_t i = 0; i < n && start + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double attack = std::min(1.0, t / 0.006);
    const double release = std::min(1.0, (seconds - t) / 0.03);  // ends at silence
    const double envelope = attack * release * std::exp(-t * 3.5);
    const double s = std::sin(kTwoPi * frequency * t) + 0.3 * std::sin(kTwoPi * 2 * frequency * t) +
                     0.12 * std::sin(kTwoPi * 3 * frequency * t);
    out[start + i] += level * envelope * s;
  }
}

}  // namespace

namespace {

constexpr double kEighth = 60.0 / 112.0 / 2.0;  // 112 beats a minute
constexpr int kPhraseSteps = 32;                // four bars of eighth notes

// One four-bar phrase: a melody of eighth notes (0 rests) over a bass note a bar.
struct Phrase {
  int melody[kPhraseSteps];
  int bass[4];
};

// A minor: the theme and its answer, then a bridge through F, G, E and A.
const Phrase kTheme = {{69, 72, 76, 72, 74, 72, 69, 0, 65, 69, 72, 69, 71, 69, 65, 0,
                        67, 72, 76, 79, 76, 74, 72, 0, 67, 71, 74, 71, 72, 74, 76, 0},
                       {45, 41, 48, 43}};
const Phrase kAnswer = {{69, 72, 76, 72, 74, 72, 69, 0, 65, 69, 72, 69, 71, 69, 65, 0,
                         64, 67, 71, 74, 72, 71, 69, 0, 68, 71, 74, 71, 69, 0,  0,  0},
                        {45, 41, 40, 45}};
const Phrase kBridge = {{77, 0, 76, 74, 72, 0, 74, 76, 79, 0, 77, 76, 74, 0, 71, 0,
                         76, 0, 74, 72, 71, 0, 72, 74, 72, 0, 71, 69, 68, 0, 0,  0},
                        {41, 43, 40, 40}};
const Phrase kBridgeRise = {{72, 74, 76, 77, 79, 77, 76, 74, 74, 76, 77, 79, 81, 79, 77, 76,
                             76, 74, 72, 71, 72, 74, 76, 72, 71, 69, 68, 71, 69, 0,  0,  0},
                            {41, 43, 40, 45}};
const Phrase kQuiet = {{0}, {45, 41, 48, 43}};

// How a phrase is played this time.
struct Voicing {
  double melody = 0.5;   // level of the melody; 0: bass and bells only
  double doubled = 0.0;  // the melody an octave lower, under it
  bool pulsingBass = false;
  bool bells = true;
};

void addPhrase(Samples& song, size_t start, const Phrase& phrase, const Voicing& v) {
  const size_t stepSamples = static_cast<size_t>(kEighth * kRate);
  for (int step = 0; step < kPhraseSteps; ++step) {
    const size_t at = start + step * stepSamples;
    const int note = phrase.melody[step];
    if (note != 0 && v.melody > 0) addPluck(song, at, noteFrequency(note), kEighth * 1.6, v.melody);
    if (note != 0 && v.doubled > 0) addPluck(song, at, noteFrequency(note - 12), kEighth * 1.4, v.doubled);
    const int bass = phrase.bass[step / 8];
    if (v.pulsingBass && step % 2 == 0) {
      addPluck(song, at, noteFrequency(bass), kEighth * 1.8, 0.45);
    } else if (!v.pulsingBass && step % 8 == 0) {
      addPluck(song, at, noteFrequency(bass), kEighth * 7.5, 0.7);
    }
    if (v.bells && step % 4 == 2) addBell(song, at, noteFrequency(93), kEighth * 0.9, 0.05);
  }
}

}  // namespace

std::vector<uint8_t> makeSong() {
  // A little over a minute before it loops: a quiet opening, the theme and
  // its answer, a bridge, the theme again with a doubled melody over a
  // pulsing bass, and a close on A that leads back to the start.
  struct Part {
    const Phrase* phrase;
    Voicing voicing;
  };
  const Part parts[] = {
      {&kQuiet, {0.0, 0.0, false, true}},       {&kTheme, {0.5, 0.0, false, true}},
      {&kAnswer, {0.5, 0.0, false, true}},      {&kBridge, {0.45, 0.0, true, false}},
      {&kBridgeRise, {0.45, 0.15, true, true}}, {&kTheme, {0.5, 0.2, true, true}},
      {&kAnswer, {0.5, 0.2, false, true}},      {&kQuiet, {0.0, 0.0, false, true}},
  };
  const size_t phraseSamples = static_cast<size_t>(kEighth * kRate) * kPhraseSteps;
  Samples song(phraseSamples * (sizeof parts / sizeof parts[0]), 0.0);
  for (size_t i = 0; i < sizeof parts / sizeof parts[0]; ++i) {
    addPhrase(song, i * phraseSamples, *parts[i].phrase, parts[i].voicing);
  }
  return encodeWav(song, 0.6);
}

std::vector<uint8_t> makeChime() {
  Samples chime(static_cast<size_t>(0.9 * kRate), 0.0);
  addBell(chime, 0, noteFrequency(81), 0.9, 1.0);
  addBell(chime, static_cast<size_t>(0.07 * kRate), noteFrequency(88), 0.8, 0.5);
  return encodeWav(chime, 0.5);
}

std::vector<uint8_t> makeBlip() {
  const double seconds = 0.12;
  Samples blip(static_cast<size_t>(seconds * kRate), 0.0);
  double phase = 0;
  for (size_t i = 0; i < blip.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double frequency = 620.0 + 900.0 * t / seconds;  // rising
    phase += kTwoPi * frequency / kRate;
    const double envelope = std::min(1.0, t / 0.003) * std::pow(1.0 - t / seconds, 2.0);
    blip[i] = envelope * (std::sin(phase) + 0.2 * std::sin(3 * phase));
  }
  return encodeWav(blip, 0.5);
}

std::vector<uint8_t> makeStart() {
  // A rising arpeggio of bells: A, C sharp, E, A.
  Samples start(static_cast<size_t>(0.8 * kRate), 0.0);
  const int notes[] = {69, 73, 76, 81};
  for (int i = 0; i < 4; ++i) addBell(start, static_cast<size_t>(i * 0.07 * kRate), noteFrequency(notes[i]), 0.55, 1.0);
  return encodeWav(start, 0.45);
}

std::vector<uint8_t> makeLand() {
  // A soft thud: a low tone that drops and dies within a tenth of a second,
  // with a little grit from a fixed noise sequence.
  const double seconds = 0.16;
  Samples land(static_cast<size_t>(seconds * kRate), 0.0);
  double phase = 0;
  uint32_t noise = 12345;
  for (size_t i = 0; i < land.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += kTwoPi * (110.0 - 60.0 * t / seconds) / kRate;
    noise = noise * 1664525u + 1013904223u;
    const double grit = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * std::exp(-t * 60.0);
    const double envelope = std::min(1.0, t / 0.002) * std::exp(-t * 28.0);
    land[i] = envelope * (std::sin(phase) + 0.35 * grit);
  }
  return encodeWav(land, 0.55);
}

std::vector<uint8_t> makeDeath() {
  // A falling, buzzing tone: the robot's power going out.
  const double seconds = 0.75;
  Samples death(static_cast<size_t>(seconds * kRate), 0.0);
  double phase = 0;
  for (size_t i = 0; i < death.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double frequency = 420.0 * std::pow(0.18, t / seconds);
    phase += kTwoPi * frequency / kRate;
    const double envelope = std::min(1.0, t / 0.004) * std::min(1.0, (seconds - t) / 0.05) * std::exp(-t * 2.0);
    double s = 0;
    for (int h = 1; h <= 7; h += 2) s += std::sin(h * phase) / h;  // a soft square
    death[i] = envelope * s;
  }
  return encodeWav(death, 0.5);
}

}  // namespace media
