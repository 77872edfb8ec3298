// SPDX-License-Identifier: MIT
// The checks every picture and sound passes before it is decoded: lying
// headers are refused with a reason before anything is allocated for them.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "level_files.h"
#include "media_bytes.h"
#include "scratch_directory.h"
#include "util/checked_media.h"

namespace pw {
namespace {

using media::put16;
using media::put32;

// Each case pairs bytes built fresh by make with its expected verdict. reasonHas is text the
// reason must contain; an empty one matches any reason, so accepted cases in effect compare only
// ok.
struct PictureCase {
  const char* name;
  std::function<std::vector<uint8_t>()> make;
  bool accepted;
  const char* reasonHas;
};

// A negative height stores rows top row first. 32768 x 1 passes while 4097 x 4096, one column past
// 4096 x 4096, is refused, so the area is bounded as well as each side. In the 1 KB case the
// fourth argument is 1024 - 54, the file less its 14-byte file header and 40-byte info header.
// INT32_MIN has no positive counterpart in 32 bits. 64 x 64 at 24 bits needs 12288 bytes of
// pixels, and one fewer is refused.
const PictureCase kPictures[] = {
    {"small 24-bit", [] { return media::bmp(2, 2, 24); }, true, ""},
    {"top row first", [] { return media::bmp(3, -2, 24); }, true, ""},
    {"8-bit with palette", [] { return media::bmp(5, 3, 8); }, true, ""},
    {"32768 x 1, larger than many drivers take", [] { return media::bmp(32768, 1, 24); }, true, ""},
    // A 1 KB file that claims 65535 x 65535 at 32 bits: about 17 GB decoded.
    {"65535 squared in 1 KB", [] { return media::bmp(65535, 65535, 32, 1024 - 54); }, false, "too large"},
    {"4097 x 4096", [] { return media::bmp(4097, 4096, 8, 0); }, false, "too large"},
    {"one side past 32768", [] { return media::bmp(32769, 1, 24); }, false, "too large"},
    {"height INT_MIN", [] { return media::bmp(2, INT32_MIN, 24, 16); }, false, "too large"},
    {"pixel data cut short", [] { return media::bmp(64, 64, 24, 64 * 64 * 3 - 1); }, false, "the file holds"},
    {"zero width", [] { return media::bmp(0, 4, 24, 0); }, false, "0 x 4"},
    {"negative width", [] { return media::bmp(-4, 4, 24, 64); }, false, "-4 x 4"},
    {"7 bits a pixel",
     [] {
       auto b = media::bmp(2, 2, 24);
       // Offset 28 is the info header's bits-per-pixel field, and 7 is not a depth the check
       // accepts.
       put16(b, 28, 7);
       return b;
     },
     false, "bits per pixel"},
    {"two planes",
     [] {
       auto b = media::bmp(2, 2, 24);
       // Offset 26 holds the count of colour planes, which a bitmap keeps at 1.
       put16(b, 26, 2);
       return b;
     },
     false, "planes"},
    {"unknown compression",
     [] {
       // The compression field sits at offset 30, and the reason must say the pixels are
       // compressed.
       auto b = media::bmp(2, 2, 24);
       put32(b, 30, 4);  // JPEG inside
       return b;
     },
     false, "compressed"},
    {"palette larger than the depth allows",
     [] {
       auto b = media::bmp(2, 2, 4);
       // Offset 46 counts the palette's colours. At 4 bits a pixel there can be at most 2^4 = 16,
       // so 17 is one too many.
       put32(b, 46, 17);
       return b;
     },
     false, "palette"},
    {"pixels start past the end",
     [] {
       auto b = media::bmp(2, 2, 24);
       // Offset 10 says where the pixel data starts. One byte past the end of the file must be
       // refused before any row is read.
       put32(b, 10, static_cast<uint32_t>(b.size() + 1));
       return b;
     },
     false, "pixel data at"},
    {"header cut off",
     [] {
       auto b = media::bmp(2, 2, 24);
       // Thirty bytes end inside the 40-byte info header that starts at offset 14.
       b.resize(30);
       return b;
     },
     false, "cut off"},
    {"unknown header size",
     [] {
       auto b = media::bmp(2, 2, 24);
       // Offset 14 gives the info header's size. 41 matches no layout the check knows, so the
       // fields after it cannot be placed.
       put32(b, 14, 41);
       return b;
     },
     false, "header"},
    {"not a picture",
     [] {
       // These four bytes open a ZIP archive rather than the 'BM' a bitmap begins with.
       return std::vector<uint8_t>{'P', 'K', 3, 4};
     },
     false, "not a BMP"},
    {"empty", [] { return std::vector<uint8_t>(); }, false, "not a BMP"},
};

// SCOPED_TRACE tags every failure with the case's name. The reason is streamed alongside to show
// what the check said.
TEST(BmpHeader, EachCaseIsAcceptedOrRefusedWithItsReason) {
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = c.make();
    // The empty case hands over size 0 and a data() that may be null.
    const BmpHeaderCheck check = checkBmpHeader(bytes.data(), bytes.size());
    EXPECT_EQ(check.ok, c.accepted) << check.reason;
    EXPECT_NE(std::string(check.reason).find(c.reasonHas), std::string::npos) << check.reason;
  }
}

TEST(BmpHeader, TheShippedPicturesPass) {
  const std::vector<std::string> pictures = levels::filesEndingIn(levels::dataDir(), ".bmp");
  // The count is fixed at six, so adding or removing a shipped bitmap fails here until the number
  // is changed.
  ASSERT_EQ(pictures.size(), 6u);
  for (const std::string& path : pictures) {
    const std::string bytes = levels::slurp(path);
    const BmpHeaderCheck check = checkBmpHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_TRUE(check.ok) << path << ": " << check.reason;
    // Shipped pictures must be 24 bits a pixel, not merely well formed.
    EXPECT_EQ(check.bitsPerPixel, 24) << path;
  }
}

using Chunks = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

struct SoundCase {
  const char* name;
  std::function<std::vector<uint8_t>()> make;
  bool accepted;
  const char* reasonHas;
};

// Both accepted sound cases carry these 100 bytes as their data chunk, which is why the test
// compares dataBytes with their size.
const std::vector<uint8_t> kSamples(100, 0x10);

const SoundCase kSounds[] = {
    {"mono 16-bit",
     [] {
       return media::wav(Chunks{{"fmt ", media::wavFormat()}, {"data", kSamples}});
     },
     true, ""},
    {"an odd-sized chunk before the data",
     [] {
       // A three-byte LIST chunk sits between format and data, so the walk must step over an odd
       // size and still reach the data chunk.
       return media::wav(Chunks{{"fmt ", media::wavFormat(2, 44100, 8)}, {"LIST", {1, 2, 3}}, {"data", kSamples}});
     },
     true, ""},
    {"empty data chunk",
     [] {
       return media::wav(Chunks{{"fmt ", media::wavFormat()}, {"data", {}}});
     },
     false, "no sample data"},
    {"less than one frame of data",
     [] {
       // Two channels of 16 bits make four-byte frames. Three bytes hold no whole frame and count
       // as no sample data.
       return media::wav(Chunks{{"fmt ", media::wavFormat(2, 22050, 16)}, {"data", {1, 2, 3}}});
     },
     false, "no sample data"},
    {"no data chunk",
     [] {
       return media::wav(Chunks{{"fmt ", media::wavFormat()}});
     },
     false, "no sample data"},
    {"a second format that shrinks the frame",
     [] {
       // The first format makes 4-byte frames and the second 2-byte ones. The two data bytes fit
       // only the second, so a second format chunk is refused outright rather than allowed to
       // change the frame.
       return media::wav(Chunks{
           {"fmt ", media::wavFormat(1, 22050, 32)}, {"fmt ", media::wavFormat(1, 22050, 16)}, {"data", {1, 2}}});
     },
     false, "two format chunks"},
    {"data before the format",
     [] {
       return media::wav(Chunks{{"data", kSamples}, {"fmt ", media::wavFormat()}});
     },
     false, "before the format"},
    {"no format",
     [] {
       return media::wav(Chunks{{"LIST", {1, 2}}});
     },
     false, "no format"},
    {"data chunk longer than the file",
     [] {
       auto b = media::wav(Chunks{{"fmt ", media::wavFormat()}, {"data", kSamples}});
       // With data as the last chunk, its 32-bit size field sits four bytes before the samples.
       // The claimed size is far beyond what the file still holds.
       put32(b, b.size() - kSamples.size() - 4, 0xFFFFFFF0u);
       return b;
     },
     false, "left in the file"},
    {"compressed samples",
     [] {
       auto f = media::wavFormat();
       put16(f, 0, 2);  // Microsoft ADPCM
       return media::wav(Chunks{{"fmt ", f}, {"data", kSamples}});
     },
     false, "compressed"},
    {"no channels",
     [] {
       return media::wav(Chunks{{"fmt ", media::wavFormat(0)}, {"data", kSamples}});
     },
     false, "0 channels"},
    {"12 bits a sample",
     [] {
       return media::wav(Chunks{{"fmt ", media::wavFormat(1, 22050, 12)}, {"data", kSamples}});
     },
     false, "bits a sample"},
    {"frame size that does not fit the channels",
     [] {
       auto f = media::wavFormat(2);
       // Offset 12 of the format chunk is the frame size. Two channels need more than one byte a
       // frame.
       put16(f, 12, 1);
       return media::wav(Chunks{{"fmt ", f}, {"data", kSamples}});
     },
     false, "frames of 1 bytes"},
    {"short format chunk",
     [] {
       // Four bytes hold only a format tag and a channel count, short of a full PCM format chunk.
       return media::wav(Chunks{{"fmt ", {1, 0, 1, 0}}, {"data", kSamples}});
     },
     false, "format chunk of 4"},
    {"not RIFF", [] { return std::vector<uint8_t>{'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}; }, false, "not a WAV"},
};

TEST(WavHeader, EachCaseIsAcceptedOrRefusedWithItsReason) {
  for (const SoundCase& c : kSounds) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = c.make();
    const WavHeaderCheck check = checkWavHeader(bytes.data(), bytes.size());
    EXPECT_EQ(check.ok, c.accepted) << check.reason;
    EXPECT_NE(std::string(check.reason).find(c.reasonHas), std::string::npos) << check.reason;
    // The accepted cases both carry kSamples, so dataBytes must be 100.
    if (check.ok) {
      EXPECT_EQ(check.dataBytes, kSamples.size());
    }
  }
}

TEST(WavHeader, TheShippedSoundsPass) {
  const std::vector<std::string> sounds = levels::filesEndingIn(levels::dataDir(), ".wav");
  ASSERT_FALSE(sounds.empty());
  for (const std::string& path : sounds) {
    const std::string bytes = levels::slurp(path);
    const WavHeaderCheck check = checkWavHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_TRUE(check.ok) << path << ": " << check.reason;
    // The sample data the header points at must lie wholly inside the file.
    EXPECT_LE(check.dataOffset + check.dataBytes, bytes.size()) << path;
  }
}

// Read whole and checked: what a decoder is handed, or why not.
TEST(CheckedMedia, OnlyRegularFilesThatPassTheirCheckReachTheDecoder) {
  // Files go into a scratch folder so each read passes through the real file system.
  ScratchDirectory dir;
  const std::vector<uint8_t> picture = media::bmp(3, 2, 24);
  const std::vector<uint8_t> emptySound = media::wav(Chunks{{"fmt ", media::wavFormat()}, {"data", {}}});
  std::ofstream(dir.file("ok.bmp"), std::ios::binary) << std::string(picture.begin(), picture.end());
  std::ofstream(dir.file("empty.wav"), std::ios::binary) << std::string(emptySound.begin(), emptySound.end());
  // Opening a named pipe for reading blocks until a writer appears. The exact reason expected
  // below shows the file's type is judged before any read.
  ASSERT_EQ(::mkfifo(dir.file("pipe.wav").c_str(), 0644), 0);

  std::string bytes;
  // On success bytes receives the whole file, compared byte for byte below.
  const BmpHeaderCheck ok = readCheckedBmp(dir.file("ok.bmp").c_str(), bytes);
  EXPECT_TRUE(ok.ok) << ok.reason;
  EXPECT_EQ(bytes, std::string(picture.begin(), picture.end()));

  ::alarm(10);  // a read that blocks fails the test instead of hanging it
  EXPECT_EQ(std::string(readCheckedWav(dir.file("pipe.wav").c_str(), bytes).reason), "a named pipe, not a file");
  ::alarm(0);
  // The empty data chunk passes as a regular file but fails the WAV check with its usual reason.
  EXPECT_EQ(std::string(readCheckedWav(dir.file("empty.wav").c_str(), bytes).reason), "no sample data");
  // A missing file only has to be refused, and its reason is not compared.
  EXPECT_FALSE(readCheckedBmp(dir.file("missing.bmp").c_str(), bytes).ok);
}

}  // namespace
}  // namespace pw
