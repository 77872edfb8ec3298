// SPDX-License-Identifier: MIT
#include "level/level_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "level/level.h"
#include "level_image.h"

namespace pw {
namespace {

using namespace image;

// Non-finite floats planted into positions and rest lengths, which the reader must refuse, while
// finite values within bounds pass.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Reads the whole file as raw bytes through stream-buffer iterators; a file that cannot be opened
// yields an empty vector, so comparisons with an old file's bytes fail instead of crashing.
std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates and writes exactly these bytes, used to plant images of the wrong size or with one
// broken field.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Counts direct entries of any kind, without recursing, so a leftover temporary file or folder
// raises the count.
size_t entriesIn(const std::string& folder) {
  size_t n = 0;
  for (auto it = std::filesystem::directory_iterator(folder); it != std::filesystem::directory_iterator(); ++it) ++n;
  return n;
}

// Uses stat, which follows symlinks, so a dangling symlink reports false.
bool fileExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// The sample level as saved: targetIndex written.
std::vector<uint8_t> sampleImage() {
  // prepareForSave must run before encoding so each link's targetIndex holds its partner's slot
  // rather than whatever was left in the field.
  auto level = sampleLevel();
  prepareForSave(*level);
  return encoded(*level);
}

// The shape every refusal shares: not ok, a negative status, and a non-empty reason with no
// newline, so it fits in one log line.
void expectOneLineReason(const LevelFileResult& result) {
  EXPECT_FALSE(result.ok());
  EXPECT_LT(result.status, 0);
  const std::string reason = result.reason;
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
}

// Pins the on-disk layout byte for byte after run(), so any change to field order, width or
// endianness shows up here first.
TEST(LevelFileLayout, FieldsSitAtTheirOffsetsLittleEndian) {
  auto level = sampleLevel();
  level->run();
  prepareForSave(*level);
  const std::vector<uint8_t> bytes = encoded(*level);
  ASSERT_EQ(bytes.size(), 73612u);

  // count 5, as the bytes 05 00 00 00.
  EXPECT_EQ(bytes[0], 5);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 0);
  EXPECT_EQ(bytes[3], 0);
  // allocated matches count, and running is 1 because run() was called before prepareForSave.
  EXPECT_EQ(getI32(bytes, kAllocated), 5);
  EXPECT_EQ(getI32(bytes, kRunning), 1);
  EXPECT_EQ(getI32(bytes, freeSlot(5)), 1);  // the removed slot is handed out next
  // Above the top of the free stack, each untouched entry still holds its own slot number, e.g.
  // entry 6 holds 6 and entry 99 holds 99.
  EXPECT_EQ(getI32(bytes, freeSlot(6)), 6);
  EXPECT_EQ(getI32(bytes, freeSlot(99)), 99);

  // Slot 3 at (1.5, 2.25): surface owner, fixed, linked to 2 (jet) and 4 (surface).
  EXPECT_EQ(getF32(bytes, particle(3) + kPosition), 1.5f);
  EXPECT_EQ(getF32(bytes, particle(3) + kPosition + 4), 2.25f);
  // Offset 12 is the fourth float of the Vec4, the w component, which is 1 for a point.
  EXPECT_EQ(getF32(bytes, particle(3) + kPosition + 12), 1.0f);
  EXPECT_EQ(getI32(bytes, particle(3) + kLinkCount), 2);
  EXPECT_EQ(bytes[particle(3) + kInUse], 1);
  EXPECT_EQ(getI32(bytes, particle(3) + kSlot), 3);
  EXPECT_EQ(getI32(bytes, particle(3) + kIndex), 3);
  EXPECT_NE(getI32(bytes, particle(3) + kFixed), 0);
  EXPECT_NE(getI32(bytes, particle(3) + kSurfaceOwner), 0);
  EXPECT_EQ(getI32(bytes, particle(3) + kSolid), 0);
  EXPECT_EQ(getI32(bytes, link(3, 0) + kTargetIndex), 2);
  EXPECT_EQ(getI32(bytes, link(3, 0) + kType), Jet);
  EXPECT_EQ(getI32(bytes, link(3, 1) + kTargetIndex), 4);
  EXPECT_EQ(getI32(bytes, link(3, 1) + kType), Surface);
  // The rest length is compared bit for bit against the Euclidean length of that offset, so it is
  // stored unrounded.
  EXPECT_EQ(getF32(bytes, link(3, 1) + kRestLength), length(Vec4(2.5f, -3.25f, 0.0f, 0.0f)));

  // Slot 2 moves, is solid and a jet; slot 0's first entry is now the solid link to 2.
  EXPECT_EQ(getF32(bytes, particle(2) + kPrevious), -0.125f);
  EXPECT_NE(getI32(bytes, particle(2) + kJet), 0);
  EXPECT_NE(getI32(bytes, particle(4) + kHazard), 0);
  EXPECT_EQ(getI32(bytes, link(0, 0) + kTargetIndex), 2);
  EXPECT_EQ(getI32(bytes, link(0, 0) + kType), Solid);
  EXPECT_EQ(getF32(bytes, link(0, 0) + kRestLength), 5.0f);

  // A free slot: not in use; the reset's correction (0, 0, 0, 1) is on disk.
  EXPECT_EQ(bytes[particle(1) + kInUse], 0);
  EXPECT_EQ(getF32(bytes, particle(50) + kCorrection + 12), 1.0f);
}

// Every targetIndex is first set to -7, so a pass proves prepareForSave rewrites it from the
// link's target pointer and not that sampleLevel already held the right value.
TEST(LevelFileLayout, SaveWritesEachLinksPartnerIntoTargetIndex) {
  auto level = sampleLevel();
  for (Particle& p : level->particles)
    for (ParticleLink& link : p.links) link.targetIndex = -7;  // stale
  prepareForSave(*level);
  for (const Particle& p : level->particles) {
    if (!p.inUse) continue;
    for (int k = 0; k < p.linkCount; ++k) EXPECT_EQ(p.links[k].targetIndex, p.links[k].target->slot);
  }
}

// Every particle in use, every link, the counters and the free stack agree.
void expectSameLevel(const Level& saved, const Level& loaded) {
  // Free-stack entries are compared only from allocated upward, and positions with memcmp so bit
  // patterns match, including signed zeros. Each loaded link must point into the loaded array at
  // the saved partner's slot, so pointers have to be rebuilt rather than copied.
  EXPECT_EQ(loaded.count, saved.count);
  EXPECT_EQ(loaded.allocated, saved.allocated);
  EXPECT_EQ(loaded.running, saved.running);
  for (int i = saved.allocated; i < kLevelSlots; ++i) EXPECT_EQ(loaded.freeSlots[i], saved.freeSlots[i]);
  for (int i = 0; i < kLevelSlots; ++i) {
    const Particle& s = saved.particles[i];
    const Particle& l = loaded.particles[i];
    ASSERT_EQ(l.inUse, s.inUse) << "slot " << i;
    if (!s.inUse) continue;
    EXPECT_EQ(l.slot, i);
    EXPECT_EQ(l.index, i);
    EXPECT_EQ(std::memcmp(&l.position, &s.position, sizeof(Vec4)), 0) << "slot " << i;
    EXPECT_EQ(std::memcmp(&l.previous, &s.previous, sizeof(Vec4)), 0) << "slot " << i;
    EXPECT_EQ(l.fixed, s.fixed);
    EXPECT_EQ(l.solid, s.solid);
    EXPECT_EQ(l.jet, s.jet);
    EXPECT_EQ(l.hazard, s.hazard);
    EXPECT_EQ(l.surfaceOwner, s.surfaceOwner);
    ASSERT_EQ(l.linkCount, s.linkCount) << "slot " << i;
    for (int k = 0; k < s.linkCount; ++k) {
      EXPECT_EQ(l.links[k].target, &loaded.particles[s.links[k].target->slot]) << i << "/" << k;
      EXPECT_EQ(l.links[k].type, s.links[k].type);
      EXPECT_EQ(std::memcmp(&l.links[k].restLength, &s.links[k].restLength, sizeof(float)), 0);
    }
  }
}

// Saves to disk, checks the file has exactly kLevelFileSize bytes and no ".tmp" is left, then
// loads it over a different level.
TEST(LevelFileRoundTrip, SavedLevelLoadsBackLinkForLink) {
  ScratchDirectory dir;
  const std::string path = dir.file("round.lev");
  auto saved = sampleLevel();
  saved->run();
  ASSERT_TRUE(saveFile(*saved, path.c_str()).ok());
  const std::vector<uint8_t> file = readBytes(path);
  ASSERT_EQ(file.size(), kLevelFileSize);
  EXPECT_FALSE(fileExists(path + ".tmp"));

  // Load over a different level, so nothing can survive by accident.
  auto loaded = std::make_unique<Level>();
  loaded->reset();
  // Nine particles and a hazard link from 0 to 8, so any field the loader forgets to overwrite
  // would differ from the saved level.
  for (int i = 0; i < 9; ++i) addAt(*loaded, 0.5f * i, 1.0f);
  loaded->connect(loaded->particles[0], loaded->particles[8], Hazard);
  const LevelFileResult result = loadFile(*loaded, path.c_str());
  ASSERT_TRUE(result.ok()) << result.reason;
  expectSameLevel(*saved, *loaded);
  // Re-encoding the loaded level reproduces the file byte for byte, free slots included.
  EXPECT_EQ(encoded(*loaded), file);
}

// The reader must rebuild every link target from targetIndex alone and ignore pointer words, plane
// partners, stale link entries and a free slot's leftovers.
TEST(LevelFileRoundTrip, ReferenceFieldsAndFreeSlotsInTheFileAreIgnored) {
  auto saved = sampleLevel();
  prepareForSave(*saved);
  std::vector<uint8_t> bytes = encoded(*saved);
  // Pointer-sized junk in every reference field, as another writer may leave.
  for (int slot = 0; slot < kLevelSlots; ++slot) {
    // All ten link entries and all ten plane-partner words of every slot get junk, including free
    // slots and entries beyond linkCount.
    for (int k = 0; k < 10; ++k) putI32(bytes, link(slot, k) + kTarget, static_cast<int32_t>(0xdeadbeef));
    for (int k = 0; k < 10; ++k) putI32(bytes, particle(slot) + kPlanePartners + 4 * k, -1);
  }
  // Entries beyond linkCount are stale, not read.
  putI32(bytes, link(0, 5) + kTargetIndex, 4000);
  // The free slot on top of the stack holds a deleted particle's leftovers.
  putI32(bytes, particle(1) + kLinkCount, 99);
  putI32(bytes, particle(1) + kSpacerCount, 3);
  putI32(bytes, particle(1) + kSolid, 1);
  putF32(bytes, particle(1) + kPosition, kNaN);
  putI32(bytes, link(1, 0) + kTargetIndex, -5);

  auto loaded = std::make_unique<Level>();
  loaded->reset();
  // decodeLevel works on an in-memory buffer, so no file is involved.
  const LevelFileResult result = decodeLevel(bytes.data(), bytes.size(), *loaded);
  ASSERT_TRUE(result.ok()) << result.reason;
  expectSameLevel(*saved, *loaded);
  // Each rebuilt pointer is the address of the targetIndex slot in the loaded array.
  for (const Particle& p : loaded->particles)
    for (int k = 0; k < p.linkCount; ++k) EXPECT_EQ(p.links[k].target, &loaded->particles[p.links[k].targetIndex]);

  // The next particle handed out is slot 1, clean of its stale counts and flags.
  Particle* fresh = loaded->allocate();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->slot, 1);
  EXPECT_EQ(fresh->index, 1);
  EXPECT_EQ(fresh->linkCount, 0);
  EXPECT_EQ(fresh->spacerCount, 0);
  EXPECT_EQ(fresh->solid, 0);
}

// One rule broken per row; the reader must refuse it and keep the old level.
struct Malformation {
  // Used as the test name suffix after non-alphanumerics become underscores.
  const char* name;
  // Edits a valid sample image in place to break exactly one rule.
  std::function<void(std::vector<uint8_t>&)> apply;
};

// Keeps the test names short: the row is named by the suffix already.
void PrintTo(const Malformation& m, std::ostream* os) { *os << m.name; }

// Rows refer to the sample image, where slots 0, 2, 3, 4 and 5 are in use and free-stack entry 5
// holds slot 1. For example, "free stack lists a slot twice" writes 6 at entry 5 while entry 6
// already holds 6.
const Malformation kMalformations[] = {
    {"count negative", [](auto& b) { putI32(b, kCount, -1); }},
    {"count above 100", [](auto& b) { putI32(b, kCount, 101); }},
    {"count INT_MIN", [](auto& b) { putI32(b, kCount, std::numeric_limits<int32_t>::min()); }},
    {"allocated above 100", [](auto& b) { putI32(b, kAllocated, 101); }},
    {"allocated differs from count", [](auto& b) { putI32(b, kAllocated, 4); }},
    {"counters agree but not with inUse",
     [](auto& b) {
       // Both counters say 6, but only five slots have inUse set.
       putI32(b, kCount, 6);
       putI32(b, kAllocated, 6);
     }},
    {"a free slot marked in use", [](auto& b) { b[particle(60) + kInUse] = 1; }},
    {"a slot in use marked free", [](auto& b) { b[particle(4) + kInUse] = 0; }},
    {"free stack lists a slot in use", [](auto& b) { putI32(b, freeSlot(5), 3); }},
    {"free stack lists a slot twice", [](auto& b) { putI32(b, freeSlot(5), 6); }},
    {"free stack entry negative", [](auto& b) { putI32(b, freeSlot(99), -1); }},
    {"free stack entry 100", [](auto& b) { putI32(b, freeSlot(50), 100); }},
    {"slot field not its position", [](auto& b) { putI32(b, particle(3) + kSlot, 4); }},
    {"index field not its position", [](auto& b) { putI32(b, particle(3) + kIndex, 0); }},
    {"linkCount 11", [](auto& b) { putI32(b, particle(4) + kLinkCount, 11); }},
    {"linkCount negative", [](auto& b) { putI32(b, particle(4) + kLinkCount, -1); }},
    {"targetIndex negative", [](auto& b) { putI32(b, link(2, 1) + kTargetIndex, -1); }},
    {"targetIndex 100", [](auto& b) { putI32(b, link(2, 1) + kTargetIndex, 100); }},
    {"targetIndex INT_MAX", [](auto& b) { putI32(b, link(2, 1) + kTargetIndex, 0x7fffffff); }},
    {"targetIndex names a free slot", [](auto& b) { putI32(b, link(2, 1) + kTargetIndex, 1); }},
    {"spacerCount nonzero", [](auto& b) { putI32(b, particle(0) + kSpacerCount, 1); }},
    {"planeCount nonzero", [](auto& b) { putI32(b, particle(5) + kPlaneCount, 1); }},
    {"planeCount negative", [](auto& b) { putI32(b, particle(5) + kPlaneCount, -1); }},
    {"position NaN", [](auto& b) { putF32(b, particle(0) + kPosition, kNaN); }},
    {"position infinite", [](auto& b) { putF32(b, particle(0) + kPosition + 4, -kInf); }},
    {"position w NaN", [](auto& b) { putF32(b, particle(0) + kPosition + 12, kNaN); }},
    {"previous infinite", [](auto& b) { putF32(b, particle(2) + kPrevious, kInf); }},
    {"rest length NaN", [](auto& b) { putF32(b, link(4, 1) + kRestLength, kNaN); }},
    {"rest length infinite", [](auto& b) { putF32(b, link(4, 1) + kRestLength, kInf); }},
    // Finite, but beyond anything an editor makes; the step would overflow.
    {"position 1e30", [](auto& b) { putF32(b, particle(0) + kPosition, 1e30f); }},
    {"position just past reach", [](auto& b) { putF32(b, particle(2) + kPosition + 4, -100.01f); }},
    {"position z past reach", [](auto& b) { putF32(b, particle(3) + kPosition + 8, 101.0f); }},
    {"previous past reach", [](auto& b) { putF32(b, particle(3) + kPrevious + 4, 1e9f); }},
    {"rest length 3e38", [](auto& b) { putF32(b, link(4, 1) + kRestLength, 3e38f); }},
    {"rest length just past the bound", [](auto& b) { putF32(b, link(4, 1) + kRestLength, 300.5f); }},
    {"rest length far negative", [](auto& b) { putF32(b, link(4, 1) + kRestLength, -1e20f); }},
};

// Runs one test per row of kMalformations.
class MalformedImage : public ::testing::TestWithParam<Malformation> {};

// The broken image must fail both validation and decoding, and decoding must leave the level in
// memory untouched.
TEST_P(MalformedImage, IsRefusedAndTheLevelStaysAsItWas) {
  std::vector<uint8_t> bytes = sampleImage();
  // The unmodified image validates, so any refusal below comes from this row's change alone.
  ASSERT_TRUE(validateLevelImage(bytes.data(), bytes.size()).ok());
  GetParam().apply(bytes);

  // The level in memory is a different one, running.
  auto level = std::make_unique<Level>();
  level->reset();
  Particle& p = addAt(*level, 1.0f, 1.0f);
  level->connect(p, addAt(*level, 2.0f, 1.0f), Solid);
  level->run();
  // Snapshot of the running level, compared after the refused decode.
  const std::vector<uint8_t> before = encoded(*level);

  expectOneLineReason(validateLevelImage(bytes.data(), bytes.size()));
  expectOneLineReason(decodeLevel(bytes.data(), bytes.size(), *level));
  EXPECT_EQ(encoded(*level), before);
  // Encoded bytes do not show pointers, so this checks the link still points at slot 1 of this
  // same level.
  EXPECT_EQ(level->particles[0].links[0].target, &level->particles[1]);
}

// Row names become test names, e.g. "count negative" becomes "count_negative", since gtest accepts
// only alphanumerics and underscores.
INSTANTIATE_TEST_SUITE_P(EveryRule, MalformedImage, ::testing::ValuesIn(kMalformations),
                         [](const ::testing::TestParamInfo<Malformation>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(LevelFileImage, ValuesTheGameToleratesAreAccepted) {
  std::vector<uint8_t> bytes = sampleImage();
  // Full and empty levels, odd flag values and link types are not malformed.
  putI32(bytes, particle(0) + kFixed, -3);
  bytes[particle(0) + kInUse] = 7;
  putI32(bytes, link(0, 1) + kType, 42);
  putF32(bytes, link(0, 1) + kRestLength, -1.0f);
  putF32(bytes, link(4, 1) + kRestLength, kMaxRestLength);
  putF32(bytes, particle(2) + kPosition, -kMaxLevelCoordinate);
  putF32(bytes, particle(3) + kPrevious + 4, kMaxLevelCoordinate);
  putI32(bytes, kRunning, -1);
  auto level = std::make_unique<Level>();
  level->reset();
  const LevelFileResult result = decodeLevel(bytes.data(), bytes.size(), *level);
  ASSERT_TRUE(result.ok()) << result.reason;
  // The unknown type 42 survives decoding unchanged.
  EXPECT_EQ(level->particles[0].links[1].type, 42);

  // One hundred particles chained by 99 plain links, placed at y up to 0.05 × 99 = 4.95, fill
  // every slot.
  auto full = std::make_unique<Level>();
  full->reset();
  for (int i = 0; i < kLevelSlots; ++i) addAt(*full, 0.0f, 0.05f * i);
  for (int i = 0; i + 1 < kLevelSlots; ++i)
    ASSERT_TRUE(full->connect(full->particles[i], full->particles[i + 1], Plain));
  prepareForSave(*full);
  const std::vector<uint8_t> fullImage = encoded(*full);
  // Decoding into a level that already holds a decoded image must replace it completely.
  EXPECT_TRUE(decodeLevel(fullImage.data(), fullImage.size(), *level).ok());
  EXPECT_EQ(level->count, 100);
  // With all 100 slots in use, allocate has nothing left to hand out.
  EXPECT_EQ(level->allocate(), nullptr);

  auto empty = std::make_unique<Level>();
  empty->reset();
  // An empty level has no links, so it is encoded without prepareForSave.
  const std::vector<uint8_t> emptyImage = encoded(*empty);
  EXPECT_TRUE(decodeLevel(emptyImage.data(), emptyImage.size(), *level).ok());
  EXPECT_EQ(level->count, 0);
}

// Each test gets a scratch folder, a running sample level, and its encoded bytes for comparison
// after a refused load.
class LevelFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    level = sampleLevel();
    level->run();
    before = encoded(*level);
  }
  // Loading `path` must fail with a reason and leave the level as it was.
  void expectRefused(const std::string& path) {
    const LevelFileResult result = loadFile(*level, path.c_str());
    expectOneLineReason(result);
    // The reason must name the path it refers to.
    EXPECT_NE(std::string(result.reason).find(path), std::string::npos) << result.reason;
    EXPECT_EQ(encoded(*level), before);
  }

  ScratchDirectory dir;
  std::unique_ptr<Level> level;
  std::vector<uint8_t> before;
};

TEST_F(LevelFileOnDisk, WrongSizesAreRefused) {
  const std::vector<uint8_t> good = sampleImage();
  struct Case {
    const char* name;
    size_t size;
  } const cases[] = {{"empty.lev", 0},
                     {"short.lev", kLevelFileSize - 1},
                     {"long.lev", kLevelFileSize + 1},
                     {"double.lev", 2 * kLevelFileSize}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    bytes.resize(c.size, 0);
    // For longer files the valid image sits at the end: "long.lev" is one zero byte followed by
    // the image, and "double.lev" is zeros followed by the image. A reader that took only the last
    // kLevelFileSize bytes would accept them.
    if (c.size > kLevelFileSize) std::copy(good.begin(), good.end(), bytes.begin() + (c.size - kLevelFileSize));
    writeBytes(dir.file(c.name), bytes);
    expectRefused(dir.file(c.name));
  }
}

TEST_F(LevelFileOnDisk, MissingFileAndDirectoryAreRefused) {
  expectRefused(dir.file("missing.lev"));
  expectRefused(dir.path());
  const LevelFileResult missing = loadFile(*level, dir.file("missing.lev").c_str());
  // A missing file reports kNotFound specifically, not just any negative status.
  EXPECT_EQ(missing.status, kNotFound);
}

TEST_F(LevelFileOnDisk, MalformedFileIsRefused) {
  std::vector<uint8_t> bytes = sampleImage();
  // Slot 77 is free in the sample, so this link names a slot not in use.
  putI32(bytes, link(3, 1) + kTargetIndex, 77);
  writeBytes(dir.file("bad.lev"), bytes);
  expectRefused(dir.file("bad.lev"));
}

TEST_F(LevelFileOnDisk, FailedSaveLeavesTheOldFileIntact) {
  const std::string path = dir.file("keep.lev");
  ASSERT_TRUE(saveFile(*level, path.c_str()).ok());
  const std::vector<uint8_t> old = readBytes(path);

  auto other = std::make_unique<Level>();
  other->reset();
  addAt(*other, 1.0f, 2.0f);

  // A write cut short, as on a full disk (a file size limit holds for root too).
  struct rlimit limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  const struct rlimit small = {1000, limit.rlim_max};
  // With SIGXFSZ ignored, going past the limit makes the write fail with an error instead of
  // killing the test process.
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The limit and handler are restored before any assertion, so later writes are not capped.
  const LevelFileResult cut = saveFile(*other, path.c_str());
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, oldHandler);
  expectOneLineReason(cut);
  EXPECT_EQ(readBytes(path), old);
  // Only keep.lev remains in the folder.
  EXPECT_EQ(entriesIn(dir.path()), 1u) << "a temporary file was left behind";

  // A target that is a directory is not replaced, and no temporary is left behind.
  const std::string folder = dir.file("folder.lev");
  // A directory in the target's place must make the save fail; the two entries are keep.lev and
  // folder.lev.
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  expectOneLineReason(saveFile(*other, folder.c_str()));
  EXPECT_EQ(entriesIn(dir.path()), 2u);

  // A missing parent directory must also give a one-line refusal.
  expectOneLineReason(saveFile(*other, dir.file("no/such/dir.lev").c_str()));
}

// Saves go through a private temporary file: what lies around the target is
// never written through, and the target keeps what makes it the user's.
TEST_F(LevelFileOnDisk, PlantedTemporaryFileIsNotWrittenThrough) {
  // A symlink already sits at the name "<target>.tmp", pointing at another file. The save must
  // succeed without writing through it, and the symlink stays in place.
  writeBytes(dir.file("victim.txt"), {'v', 'i', 'c', 't', 'i', 'm'});
  ASSERT_EQ(::symlink(dir.file("victim.txt").c_str(), dir.file("out.lev.tmp").c_str()), 0);
  ASSERT_TRUE(saveFile(*level, dir.file("out.lev").c_str()).ok());
  EXPECT_EQ(readBytes(dir.file("victim.txt")), (std::vector<uint8_t>{'v', 'i', 'c', 't', 'i', 'm'}));
  struct stat info;
  // lstat, so a symlink left at out.lev would be seen rather than followed.
  ASSERT_EQ(::lstat(dir.file("out.lev").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(readBytes(dir.file("out.lev")), encoded(*level));
  ASSERT_EQ(::lstat(dir.file("out.lev.tmp").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST_F(LevelFileOnDisk, NamesUpToTheFileSystemsLimitSave) {
  // Whole names of 252 to 255 bytes, ".lev" included, reaching the usual per-name limit of Linux
  // file systems. The save must succeed even when no suffix could be added to the name.
  for (size_t length = 252; length <= 255; ++length) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 4, 'n') + ".lev";
    ASSERT_TRUE(saveFile(*level, dir.file(name.c_str()).c_str()).ok());
    EXPECT_EQ(readBytes(dir.file(name.c_str())), encoded(*level));
  }
  // Exactly the four saved files remain, so no temporary is left behind.
  EXPECT_EQ(entriesIn(dir.path()), 4u);
}

TEST_F(LevelFileOnDisk, SavingKeepsPermissionBitsAndSymlinks) {
  const std::string real = dir.file("real.lev");
  ASSERT_TRUE(saveFile(*level, real.c_str()).ok());
  ASSERT_EQ(::chmod(real.c_str(), 0604), 0);
  // A relative symlink target, resolved against the link's own folder.
  ASSERT_EQ(::symlink("real.lev", dir.file("link.lev").c_str()), 0);

  auto other = std::make_unique<Level>();
  other->reset();
  addAt(*other, 1.0f, 2.0f);
  ASSERT_TRUE(saveFile(*other, dir.file("link.lev").c_str()).ok());

  struct stat info;
  ASSERT_EQ(::lstat(dir.file("link.lev").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(::stat(real.c_str(), &info), 0);
  // The real file keeps its mode 0604 and receives the new level, and the link is still a link.
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  EXPECT_EQ(readBytes(real), encoded(*other));
}

// Anything but a regular file is refused at once: a pipe with no writer
// would otherwise block the reader for ever.
TEST_F(LevelFileOnDisk, PipesAndDevicesAreRefusedWithoutBlocking) {
  // A FIFO with no writer, where an ordinary open for reading would block.
  ASSERT_EQ(::mkfifo(dir.file("pipe.lev").c_str(), 0644), 0);
  ::alarm(10);  // a reader that blocks fails the test instead of hanging it
  expectRefused(dir.file("pipe.lev"));
  ::alarm(0);
  EXPECT_NE(std::string(loadFile(*level, dir.file("pipe.lev").c_str()).reason).find("pipe"), std::string::npos);
  // /dev/zero is a character device, and the reason must say "device".
  const LevelFileResult device = loadFile(*level, "/dev/zero");
  expectOneLineReason(device);
  EXPECT_NE(std::string(device.reason).find("device"), std::string::npos) << device.reason;
}

// However long the path, the reason after it survives in the one line.
TEST_F(LevelFileOnDisk, LongPathsLeaveRoomForTheReason) {
  // One path component of 3000 characters exceeds the name limit, so the system reports
  // ENAMETOOLONG.
  const std::string deep = dir.path() + "/" + std::string(3000, 'd') + "/missing.lev";
  const LevelFileResult result = loadFile(*level, deep.c_str());
  expectOneLineReason(result);
  const std::string reason = result.reason;
  // The reason keeps both the file name at the end of the path and the error text, so cutting it
  // to a fixed length cannot simply drop its end.
  EXPECT_NE(reason.find("missing.lev"), std::string::npos) << reason;
  EXPECT_NE(reason.find(std::strerror(ENAMETOOLONG)), std::string::npos) << reason;
  // Saving to the same path reports the same error text.
  const LevelFileResult refused = saveFile(*level, deep.c_str());
  EXPECT_NE(std::string(refused.reason).find(std::strerror(ENAMETOOLONG)), std::string::npos) << refused.reason;
}

TEST_F(LevelFileOnDisk, SaveIntoReadOnlyDirectoryFails) {
  // Root bypasses directory write permission, so the save would not fail.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  const std::string path = dir.file("keep.lev");
  ASSERT_TRUE(saveFile(*level, path.c_str()).ok());
  const std::vector<uint8_t> old = readBytes(path);
  // Without write permission on the folder, no new file can be created there, and the old file
  // must stay as it was.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  auto other = std::make_unique<Level>();
  other->reset();
  expectOneLineReason(saveFile(*other, path.c_str()));
  EXPECT_EQ(readBytes(path), old);
}

// connect must refuse when either end already holds kMaxLinks links, and must refuse a link to
// itself.
TEST(LevelConnect, RefusesWhenEitherEndHoldsTenLinks) {
  auto level = std::make_unique<Level>();
  level->reset();
  Particle& hub = addAt(*level, 0.0f, 0.0f);
  // The hub gets kMaxLinks plain links, and "nine" below gets one fewer.
  for (int i = 0; i < kMaxLinks; ++i) ASSERT_TRUE(level->connect(hub, addAt(*level, 1.0f, 0.1f * i), Plain));
  Particle& spare = addAt(*level, -1.0f, 0.0f);
  Particle& nine = addAt(*level, -2.0f, 0.0f);
  for (int i = 0; i < kMaxLinks - 1; ++i) ASSERT_TRUE(level->connect(nine, addAt(*level, -3.0f, 0.1f * i), Plain));
  const std::vector<uint8_t> before = encoded(*level);

  EXPECT_FALSE(level->connect(hub, spare, Hazard));
  EXPECT_FALSE(level->connect(spare, hub, Surface));
  EXPECT_FALSE(level->connect(hub, hub, Solid));
  // Refused connects change nothing in the level.
  EXPECT_EQ(encoded(*level), before);

  // The tenth link still fits.
  EXPECT_TRUE(level->connect(nine, spare, Solid));
  EXPECT_EQ(nine.linkCount, kMaxLinks);
  // spare holds one link, but nine is now full, so the link is refused from this side too.
  EXPECT_FALSE(level->connect(spare, nine, Plain));
}

// A file may hold a link that only one end knows about. Removing the end that
// does not know must still take the dangling entry away, or the next save
// names a free slot and can never be opened again.
TEST(LevelFileOneSidedLinks, RemovingThePartnerLeavesALevelThatSavesAndLoads) {
  std::vector<uint8_t> bytes = sampleImage();
  // Slot 5 drops its plain link back to slot 0 (its second entry); slot 0 keeps its side.
  putI32(bytes, particle(5) + kLinkCount, 1);
  auto level = std::make_unique<Level>();
  level->reset();
  ASSERT_TRUE(decodeLevel(bytes.data(), bytes.size(), *level).ok());
  // Slot 0 still lists slot 5 as its second partner.
  ASSERT_EQ(level->particles[0].links[1].target, &level->particles[5]);

  // Removing slot 5 must also clear slot 0's entry, or that entry would name a free slot.
  level->remove(level->particles[5]);
  for (const Particle& p : level->particles)
    for (int k = 0; k < p.linkCount; ++k) EXPECT_TRUE(p.links[k].target->inUse);

  ScratchDirectory dir;
  const std::string path = dir.file("after.lev");
  // The save is followed by a load, which would refuse a link to a free slot.
  const LevelFileResult saved = saveFile(*level, path.c_str());
  ASSERT_TRUE(saved.ok()) << saved.reason;
  auto reloaded = std::make_unique<Level>();
  const LevelFileResult result = loadFile(*reloaded, path.c_str());
  EXPECT_TRUE(result.ok()) << result.reason;
}

TEST(LevelFileOneSidedLinks, RemovingAParticleLinkedToItselfFreesItsPartners) {
  std::vector<uint8_t> bytes = sampleImage();
  // Slot 3's first entry (to slot 2) is turned into a link to itself.
  putI32(bytes, link(3, 0) + kTargetIndex, 3);
  auto level = std::make_unique<Level>();
  level->reset();
  ASSERT_TRUE(decodeLevel(bytes.data(), bytes.size(), *level).ok());
  // After removing slot 3, no link anywhere may still target a slot that is not in use.
  level->remove(level->particles[3]);
  for (const Particle& p : level->particles)
    for (int k = 0; k < p.linkCount; ++k) EXPECT_TRUE(p.links[k].target->inUse) << p.slot << "/" << k;
}

// A level whose image the reader would refuse (here a position gone to
// infinity) must not replace a good file.
TEST(LevelFileSave, RefusesToWriteALevelThatCouldNotBeReadBack) {
  ScratchDirectory dir;
  const std::string path = dir.file("good.lev");
  auto level = sampleLevel();
  ASSERT_TRUE(saveFile(*level, path.c_str()).ok());
  const std::vector<uint8_t> old = readBytes(path);
  // An infinite coordinate, which the reader refuses, so saving must refuse it too.
  level->particles[2].position.x = kInf;
  expectOneLineReason(saveFile(*level, path.c_str()));
  // The good file keeps its bytes, and no temporary is left behind.
  EXPECT_EQ(readBytes(path), old);
  EXPECT_FALSE(fileExists(path + ".tmp"));
}

}  // namespace
}  // namespace pw
