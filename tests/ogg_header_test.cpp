// SPDX-License-Identifier: MIT
// The check an Ogg Vorbis file passes before the mixer decodes it: broken,
// cut or foreign streams are refused with a reason; what an encoder makes
// passes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "media_bytes.h"
#include "util/checked_media.h"

namespace pw {
namespace {

using media::append;
using media::kOggContinued;
using media::kOggFirst;
using media::kOggLast;
using media::kVorbisSound;
using media::oggPage;
using media::oggVorbis;
using media::vorbisHeader;
using media::vorbisIdentification;
using media::vorbisSetup;

using Bytes = std::vector<uint8_t>;

// The headers' two pages, before any sound.
Bytes headerPages() {
  // Page 0, flagged first, holds only the identification header. Page 1 holds the comment header
  // and the setup header. No page is flagged last, so these two pages alone are refused.
  Bytes b = oggPage(kOggFirst, 0, 0, {vorbisIdentification()});
  append(b, oggPage(0, 1, 0, {vorbisHeader(3), vorbisSetup()}));
  return b;
}

// Added pages follow the two header pages, so their sequence numbers start at 2.
Bytes withSoundPages(const std::vector<Bytes>& pages) {
  Bytes b = headerPages();
  for (const Bytes& page : pages) append(b, page);
  return b;
}

// Wraps the given setup header in a whole stream around the default identification header.
Bytes withSetup(const Bytes& setup) { return oggVorbis(vorbisIdentification(), setup); }

struct OggCase {
  const char* name;
  std::function<Bytes()> make;
  bool accepted;
  const char* reasonHas;
};

// Each accepted case ends at granule position 800, which the test compares with samples. kOggLast
// | 8 is expected as 0x0c, so the last-page flag is 0x04. The block-size byte holds two powers of
// two, short in the low four bits and long in the high four. 0xD6 gives 2^6 = 64 and 2^13 = 8192,
// while 0x8B gives 2048 and 256, a short block longer than the long one.
const OggCase kOggCases[] = {
    {"three pages", [] { return oggVorbis(); }, true, ""},
    {"a setup header across two pages",
     [] {
       // The setup packet is cut to 255 bytes and left open on page 1. Page 2, flagged continued,
       // carries the rest, so the packet spans two pages and sound starts on page 3.
       Bytes setupStart = vorbisSetup({1, 1}, 1, 0x564342, 510);
       setupStart.resize(255);
       Bytes b = oggPage(kOggFirst, 0, 0, {vorbisIdentification()});
       append(b, oggPage(0, 1, 0, {vorbisHeader(3), setupStart}, true));
       append(b, oggPage(kOggContinued, 2, 0, {Bytes(255, 0)}));
       append(b, oggPage(kOggLast, 3, 800, {kVorbisSound}));
       return b;
     },
     true, ""},
    {"stereo at 48 kHz, blocks of 64 and 8192", [] { return oggVorbis(vorbisIdentification(2, 48000, 0xD6)); }, true,
     ""},
    {"empty", [] { return Bytes(); }, false, "not an Ogg sound"},
    {"a WAV",
     [] {
       return media::wav({{"fmt ", media::wavFormat()}, {"data", {1, 2}}});
     },
     false, "not an Ogg sound"},
    {"cut inside the last page",
     [] {
       Bytes b = oggVorbis();
       b.pop_back();
       return b;
     },
     false, "left in the file"},
    {"cut inside a page header",
     [] {
       Bytes b = headerPages();
       // Six bytes start a page header but stop long before its end, so there is no page 2 to
       // read.
       append(b, Bytes{'O', 'g', 'g', 'S', 0, kOggLast});
       return b;
     },
     false, "no page 2"},
    {"cut after a page", [] { return headerPages(); }, false, "no last page"},
    {"wrong capture pattern on the second page",
     [] {
       Bytes b = oggVorbis();
       // The first page is 58 bytes long, so byte 61 is the last letter of the second page's
       // capture pattern.
       b[58 + 3] = 'T';
       return b;
     },
     false, "no page 1 at byte 58"},
    {"Ogg version 1",
     [] {
       Bytes b = oggVorbis();
       // Byte 4, right after the capture pattern, is the stream structure version.
       b[4] = 1;
       return b;
     },
     false, "Ogg version 1"},
    {"unknown page flags", [] { return withSoundPages({oggPage(kOggLast | 8, 2, 800, {kVorbisSound})}); }, false,
     "unknown flags 0x0c"},
    {"a damaged byte",
     [] {
       Bytes b = oggVorbis();
       // Flipping one bit of the last page makes its stored checksum disagree with its contents.
       b[b.size() - 1] ^= 0x10;
       return b;
     },
     false, "checksum"},
    {"not Vorbis",
     [] {
       Bytes id = vorbisIdentification();
       // The identification packet is a type byte followed by the letters of "vorbis". Changing
       // the first letter leaves a foreign codec.
       id[1] = 't';
       return oggVorbis(id);
     },
     false, "not an Ogg Vorbis sound"},
    {"Vorbis version 1",
     [] {
       Bytes id = vorbisIdentification();
       // Bytes 7 to 10, after the type byte and the six letters, hold the Vorbis version.
       id[7] = 1;
       return oggVorbis(id);
     },
     false, "Vorbis version 1"},
    {"no channels", [] { return oggVorbis(vorbisIdentification(0)); }, false, "0 channels"},
    {"nine channels", [] { return oggVorbis(vorbisIdentification(9)); }, false, "9 channels"},
    {"no samples a second", [] { return oggVorbis(vorbisIdentification(1, 0)); }, false, "0 samples a second"},
    {"short blocks longer than long ones", [] { return oggVorbis(vorbisIdentification(1, 8000, 0x8B)); }, false,
     "blocks of 2048 and 256"},
    {"blocks of 32", [] { return oggVorbis(vorbisIdentification(1, 8000, 0x85)); }, false, "blocks of 32 and 256"},
    {"blocks of 16384", [] { return oggVorbis(vorbisIdentification(1, 8000, 0xE8)); }, false, "and 16384"},
    {"no framing bit", [] { return oggVorbis(vorbisIdentification(1, 8000, 0xB8, 0)); }, false, "framing bit"},
    {"a first page that begins nothing",
     [] {
       // Flags of 0 on page 0 leave the stream without a beginning.
       Bytes b = oggPage(0, 0, 0, {vorbisIdentification()});
       append(b, oggPage(kOggLast, 1, 800, {vorbisHeader(3), vorbisSetup()}));
       return b;
     },
     false, "does not begin a stream"},
    {"the comment header on the first page",
     [] {
       // The identification header must have the first page to itself.
       return oggPage(kOggFirst | kOggLast, 0, 800, {vorbisIdentification(), vorbisHeader(3)});
     },
     false, "more than the identification header"},
    {"no comment header",
     [] {
       Bytes b = oggPage(kOggFirst, 0, 0, {vorbisIdentification()});
       // The setup header follows the identification header with no comment header between them.
       append(b, oggPage(0, 1, 0, {vorbisSetup()}));
       append(b, oggPage(kOggLast, 2, 800, {kVorbisSound}));
       return b;
     },
     false, "no comment header"},
    {"no setup header",
     [] {
       Bytes b = oggPage(kOggFirst, 0, 0, {vorbisIdentification()});
       append(b, oggPage(kOggLast, 1, 0, {vorbisHeader(3)}));
       return b;
     },
     false, "no setup header"},
    {"sound on the setup header's page",
     [] {
       Bytes b = oggPage(kOggFirst, 0, 0, {vorbisIdentification()});
       // Sound must start on a page after the setup header's.
       append(b, oggPage(kOggLast, 1, 800, {vorbisHeader(3), vorbisSetup(), kVorbisSound}));
       return b;
     },
     false, "sound on the setup header's page"},
    {"a codebook of no dimensions",
     [] {
       return withSetup(vorbisSetup({1, 1}, 0));
     },
     false, "a codebook of no dimensions"},
    {"a codebook without its sync pattern",
     [] {
       // The sync value is one above the one the accepted split-setup case uses, so the codebook's
       // opening pattern does not match.
       return withSetup(vorbisSetup({1, 1}, 1, 0x564343));
     },
     false, "sync pattern"},
    {"a setup header that ends inside its codebook",
     [] {
       Bytes setup = vorbisSetup();
       // Twelve bytes end inside the first codebook.
       setup.resize(12);
       return withSetup(setup);
     },
     false, "a codebook cut short"},
    {"a codebook of one one-bit codeword", [] { return withSetup(vorbisSetup({1})); }, true, ""},
    {"a codebook of codewords 1, 2, 3 and 3 bits long",
     [] {
       // Codeword lengths must fill the code exactly: 1/2 + 1/4 + 1/8 + 1/8 = 1.
       return withSetup(vorbisSetup({1, 2, 3, 3}));
     },
     true, ""},
    {"a codebook whose codewords leave gaps",
     [] {
       // 1/2 + 1/4 = 3/4 leaves a quarter unused. A lone two-bit codeword leaves three quarters,
       // yet a lone one-bit codeword is accepted.
       return withSetup(vorbisSetup({1, 2}));
     },
     false, "leave gaps"},
    {"a codebook of one two-bit codeword", [] { return withSetup(vorbisSetup({2})); }, false, "leave gaps"},
    {"a codebook of three one-bit codewords",
     [] {
       // Three one-bit codewords sum to 3/2, more than the whole code.
       return withSetup(vorbisSetup({1, 1, 1}));
     },
     false, "more codewords than its lengths allow"},
    {"a time domain transform after the codebooks",
     [] {
       Bytes setup = vorbisSetup();
       // The 7 skips the packet's type byte and its six letters.
       setup[7 + 11] |= 0x40;  // the transform's lowest bit
       return withSetup(setup);
     },
     false, "time domain"},
    {"a header among the sound", [] { return withSoundPages({oggPage(kOggLast, 2, 800, {vorbisSetup()})}); }, false,
     "a header packet"},
    {"no sound",
     [] {
       Bytes b = oggPage(kOggFirst, 0, 0, {vorbisIdentification()});
       append(b, oggPage(kOggLast, 1, 0, {vorbisHeader(3), vorbisSetup()}));
       return b;
     },
     false, "no sound"},
    {"a missing page", [] { return withSoundPages({oggPage(kOggLast, 3, 800, {kVorbisSound})}); }, false,
     "pages are missing"},
    {"a page of another stream", [] { return withSoundPages({oggPage(kOggLast, 2, 800, {kVorbisSound}, false, 2)}); },
     false, "a second stream at page 2"},
    {"a second stream begins", [] { return withSoundPages({oggPage(kOggFirst | kOggLast, 2, 800, {kVorbisSound})}); },
     false, "a second stream"},
    {"bytes after the last page",
     [] {
       Bytes b = oggVorbis();
       // A fourth page after the one flagged last must be refused.
       append(b, oggPage(kOggLast, 3, 900, {kVorbisSound}));
       return b;
     },
     false, "after the last page"},
    {"a page that continues no packet",
     [] { return withSoundPages({oggPage(kOggLast | kOggContinued, 2, 800, {kVorbisSound})}); }, false,
     "continues no packet"},
    {"a page that drops an open packet",
     [] {
       // Page 2 leaves a packet open, but page 3 is not flagged continued, so that packet would be
       // lost.
       return withSoundPages({oggPage(0, 2, 0, {Bytes(255, 0)}, true), oggPage(kOggLast, 3, 800, {kVorbisSound})});
     },
     false, "drops a packet"},
    {"the last packet left open", [] { return withSoundPages({oggPage(kOggLast, 2, 800, {Bytes(255, 0)}, true)}); },
     false, "cut short"},
    {"positions going back",
     [] {
       // Granule position 400 on page 3 comes before 800 on page 2.
       return withSoundPages({oggPage(0, 2, 800, {kVorbisSound}), oggPage(kOggLast, 3, 400, {kVorbisSound})});
     },
     false, "page 3 goes back in time"},
    {"over ten minutes", [] { return withSoundPages({oggPage(kOggLast, 2, 600 * 8000 + 1, {kVorbisSound})}); }, false,
     "too long"},
};

TEST(OggHeader, EachCaseIsAcceptedOrRefusedWithItsReason) {
  for (const OggCase& c : kOggCases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = c.make();
    const OggHeaderCheck check = checkOggHeader(bytes.data(), bytes.size());
    EXPECT_EQ(check.ok, c.accepted) << check.reason;
    EXPECT_NE(std::string(check.reason).find(c.reasonHas), std::string::npos) << check.reason;
    if (check.ok) {
      // The samples count comes from the final granule position, 800 in every accepted case.
      EXPECT_EQ(check.samples, 800u);
    }
  }
}

TEST(OggHeader, TheFieldsOfAnAcceptedStream) {
  const Bytes bytes = oggVorbis(vorbisIdentification(2, 44100));
  const OggHeaderCheck check = checkOggHeader(bytes.data(), bytes.size());
  ASSERT_TRUE(check.ok) << check.reason;
  EXPECT_EQ(check.channels, 2);
  EXPECT_EQ(check.samplesPerSecond, 44100u);
  // The default stream has one identification page, one page for the other two headers and one
  // sound page.
  EXPECT_EQ(check.pages, 3);
}

// oggenc's output (a tenth of a second at 8 kHz, kept as the fuzzer's seed):
// real setup headers, read from the file as the game reads its music.
TEST(OggHeader, AnEncodersOutputPasses) {
  std::string bytes;
  // The seed goes through readCheckedOgg, so reading the file is covered as well as checking it.
  const OggHeaderCheck check =
      readCheckedOgg((std::string(PLENKWISE_SOURCE_DIR) + "/fuzz/seeds/ogg_header/tiny.ogg").c_str(), bytes);
  ASSERT_TRUE(check.ok) << check.reason;
  EXPECT_EQ(check.channels, 1);
  EXPECT_EQ(check.samplesPerSecond, 8000u);
  EXPECT_EQ(check.samples, 800u);
}

}  // namespace
}  // namespace pw
