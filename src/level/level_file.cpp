// SPDX-License-Identifier: MIT
#include "level/level_file.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "level/level.h"
#include "util/atomic_file.h"
#include "util/display_text.h"
#include "util/regular_file.h"

namespace pw {

namespace {

// Offsets within the file and within one particle image.
constexpr size_t kParticlesOffset = 4;
// The free-slot stack, allocated and running follow the 100 particle images: 4 + 100 × 732 puts
// the stack at byte 73,204, allocated at 73,604 and running at 73,608, which ends the file at
// 73,612 bytes.
constexpr size_t kFreeSlotsOffset = kParticlesOffset + kLevelSlots * kParticleImageSize;
constexpr size_t kAllocatedOffset = kFreeSlotsOffset + 4 * kLevelSlots;
constexpr size_t kRunningOffset = kAllocatedOffset + 4;

// Offsets within one 732-byte particle image; surfaceOwner at 728 is its last four bytes. Links
// run 56..215 and spacers 216..359, each table holding every entry whatever the count.
constexpr size_t kPositionAt = 0;
constexpr size_t kPreviousAt = 16;
constexpr size_t kVelocityAt = 32;
constexpr size_t kLinkCountAt = 48;
constexpr size_t kSpacerCountAt = 52;
constexpr size_t kLinksAt = 56;     // 10 entries of 16 bytes
constexpr size_t kSpacersAt = 216;  // 18 entries of 8 bytes
constexpr size_t kPlaneCountAt = 360;
constexpr size_t kPlanesAt = 364;  // 10 entries of 20 bytes
constexpr size_t kInUseAt = 684;
constexpr size_t kSlotAt = 688;
constexpr size_t kFixedAt = 692;
constexpr size_t kIndexAt = 696;
constexpr size_t kCorrectionAt = 700;
constexpr size_t kSolidAt = 716;
constexpr size_t kJetAt = 720;
constexpr size_t kHazardAt = 724;
constexpr size_t kSurfaceOwnerAt = 728;

// A link entry is a zeroed reference, then restLength (+4), type (+8) and targetIndex (+12). A
// spacer entry is a zeroed reference, then minDistance (+4). A plane entry is its normal (16
// bytes), then offset (+16).
constexpr size_t kLinkSize = 16;
constexpr size_t kSpacerSize = 8;
constexpr size_t kPlaneSize = 20;

// Little-endian field access, whatever the host.
uint32_t getU32(const uint8_t* p) {
  // Least significant byte first: the bytes 01 00 00 00 read as 1.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
int32_t getI32(const uint8_t* p) { return static_cast<int32_t>(getU32(p)); }
// The bits are copied through memcpy, not cast, so infinities and NaNs come through as stored;
// validation rejects them afterwards.
float getF32(const uint8_t* p) {
  const uint32_t bits = getU32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
Vec4 getVec4(const uint8_t* p) { return Vec4(getF32(p), getF32(p + 4), getF32(p + 8), getF32(p + 12)); }

void putU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
void putI32(uint8_t* p, int32_t v) { putU32(p, static_cast<uint32_t>(v)); }
void putF32(uint8_t* p, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  putU32(p, bits);
}
void putVec4(uint8_t* p, const Vec4& v) {
  putF32(p, v.x);
  putF32(p + 4, v.y);
  putF32(p + 8, v.z);
  putF32(p + 12, v.w);
}

// The slot is not range-checked; every caller passes 0..99.
const uint8_t* particleImage(const uint8_t* file, int slot) {
  return file + kParticlesOffset + kParticleImageSize * static_cast<size_t>(slot);
}

// All four components count here, w included.
bool finite(const Vec4& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// Only x, y and z are bounded. A NaN fails too, since fabs(NaN) <= limit is false.
bool withinReach(const Vec4& v) {
  return std::fabs(v.x) <= kMaxLevelCoordinate && std::fabs(v.y) <= kMaxLevelCoordinate &&
         std::fabs(v.z) <= kMaxLevelCoordinate;
}

// Paths in reasons are cut to this many bytes, so the reason after them fits.
constexpr size_t kPathInReason = 60;

std::string pathInReason(const char* path) { return shortenedPath(path, kPathInReason); }

// The attribute lets the compiler check the arguments against the format. vsnprintf cuts the
// reason to 199 characters and always terminates it.
LevelFileResult failure(Status status, const char* format, ...) __attribute__((format(printf, 2, 3)));
LevelFileResult failure(Status status, const char* format, ...) {
  LevelFileResult result;
  result.status = status;
  va_list args;
  va_start(args, format);
  std::vsnprintf(result.reason, sizeof result.reason, format, args);
  va_end(args);
  return result;
}

// All 10 link, 18 spacer and 10 plane entries are written whatever the counts, so the image has a
// fixed layout. Reference slots are written as zero, and only one byte is written for inUse.
void encodeParticle(const Particle& p, uint8_t* out) {
  putVec4(out + kPositionAt, p.position);
  putVec4(out + kPreviousAt, p.previous);
  putVec4(out + kVelocityAt, p.velocity);
  putI32(out + kLinkCountAt, p.linkCount);
  putI32(out + kSpacerCountAt, p.spacerCount);
  for (int k = 0; k < kMaxLinks; ++k) {
    uint8_t* entry = out + kLinksAt + kLinkSize * k;
    putU32(entry, 0);  // the reference itself means nothing on disk
    putF32(entry + 4, p.links[k].restLength);
    putI32(entry + 8, p.links[k].type);
    putI32(entry + 12, p.links[k].targetIndex);
  }
  for (int k = 0; k < kMaxSpacers; ++k) {
    uint8_t* entry = out + kSpacersAt + kSpacerSize * k;
    putU32(entry, 0);
    putF32(entry + 4, p.spacers[k].minDistance);
  }
  putI32(out + kPlaneCountAt, p.planeCount);
  for (int k = 0; k < kMaxPlanes; ++k) {
    uint8_t* entry = out + kPlanesAt + kPlaneSize * k;
    putVec4(entry, p.planes[k].normal);
    putF32(entry + 16, p.planes[k].offset);
  }
  out[kInUseAt] = p.inUse;
  putI32(out + kSlotAt, p.slot);
  putI32(out + kFixedAt, p.fixed);
  putI32(out + kIndexAt, p.index);
  putVec4(out + kCorrectionAt, p.correction);
  putI32(out + kSolidAt, p.solid);
  putI32(out + kJetAt, p.jet);
  putI32(out + kHazardAt, p.hazard);
  putI32(out + kSurfaceOwnerAt, p.surfaceOwner);
}

// Every reference comes back null. decodeLevel rebuilds link targets from targetIndex once all 100
// particles are read, and spacer and plane references stay null.
void decodeParticle(const uint8_t* in, Particle& p) {
  p.position = getVec4(in + kPositionAt);
  p.previous = getVec4(in + kPreviousAt);
  p.velocity = getVec4(in + kVelocityAt);
  p.linkCount = getI32(in + kLinkCountAt);
  p.spacerCount = getI32(in + kSpacerCountAt);
  for (int k = 0; k < kMaxLinks; ++k) {
    const uint8_t* entry = in + kLinksAt + kLinkSize * k;
    p.links[k].target = nullptr;
    p.links[k].restLength = getF32(entry + 4);
    p.links[k].type = getI32(entry + 8);
    p.links[k].targetIndex = getI32(entry + 12);
  }
  for (int k = 0; k < kMaxSpacers; ++k) {
    p.spacers[k].other = nullptr;
    p.spacers[k].minDistance = getF32(in + kSpacersAt + kSpacerSize * k + 4);
  }
  p.planeCount = getI32(in + kPlaneCountAt);
  for (int k = 0; k < kMaxPlanes; ++k) {
    const uint8_t* entry = in + kPlanesAt + kPlaneSize * k;
    p.planes[k].normal = getVec4(entry);
    p.planes[k].offset = getF32(entry + 16);
    p.planePartners[k] = nullptr;
  }
  p.inUse = in[kInUseAt];
  p.slot = getI32(in + kSlotAt);
  p.fixed = getI32(in + kFixedAt);
  p.index = getI32(in + kIndexAt);
  p.correction = getVec4(in + kCorrectionAt);
  p.solid = getI32(in + kSolidAt);
  p.jet = getI32(in + kJetAt);
  p.hazard = getI32(in + kHazardAt);
  p.surfaceOwner = getI32(in + kSurfaceOwnerAt);
}

// Checks one particle in use, stopping at the first failure. inUse holds, for every slot, whether
// its image is in use, so links can be checked against particles that come later in the file.
LevelFileResult validateParticle(const uint8_t* file, int slot, const bool* inUse) {
  const uint8_t* image = particleImage(file, slot);
  const int32_t storedSlot = getI32(image + kSlotAt);
  // slot and index must both equal the slot number, because prepareForSave turns a link's target
  // into targetIndex through the target's index.
  if (storedSlot != slot) return failure(kFailed, "particle %d in use records slot %d", slot, storedSlot);
  const int32_t index = getI32(image + kIndexAt);
  if (index != slot) return failure(kFailed, "particle %d in use records index %d", slot, index);
  const Vec4 position = getVec4(image + kPositionAt);
  const Vec4 previous = getVec4(image + kPreviousAt);
  if (!finite(position) || !finite(previous))
    return failure(kFailed, "particle %d has a position that is not a finite number", slot);
  if (!withinReach(position) || !withinReach(previous))
    return failure(kFailed, "particle %d lies outside -%g..%g, far outside the room", slot,
                   static_cast<double>(kMaxLevelCoordinate), static_cast<double>(kMaxLevelCoordinate));
  // Levels never hold spacers or planes, and their references are not rebuilt on load.
  const int32_t spacers = getI32(image + kSpacerCountAt);
  if (spacers != 0) return failure(kFailed, "particle %d has %d spacers; levels hold none", slot, spacers);
  const int32_t planes = getI32(image + kPlaneCountAt);
  if (planes != 0) return failure(kFailed, "particle %d has %d planes; levels hold none", slot, planes);
  const int32_t links = getI32(image + kLinkCountAt);
  if (links < 0 || links > kMaxLinks)
    return failure(kFailed, "particle %d has %d links (at most %d)", slot, links, kMaxLinks);
  // Only the first linkCount entries are checked; the rest are carried but never read as links.
  for (int k = 0; k < links; ++k) {
    const uint8_t* entry = image + kLinksAt + kLinkSize * k;
    const int32_t target = getI32(entry + 12);
    if (target < 0 || target >= kLevelSlots)
      return failure(kFailed, "particle %d link %d names slot %d, outside 0..99", slot, k, target);
    if (!inUse[target])
      return failure(kFailed, "particle %d link %d names slot %d, which is not in use", slot, k, target);
    const float restLength = getF32(entry + 4);
    // Written negated so that a NaN rest length fails as well.
    if (!(std::fabs(restLength) <= kMaxRestLength))
      return failure(kFailed, "particle %d link %d has rest length %g, outside -%g..%g", slot, k,
                     static_cast<double>(restLength), static_cast<double>(kMaxRestLength),
                     static_cast<double>(kMaxRestLength));
  }
  return LevelFileResult{};
}

}  // namespace

// Every target must point into level.particles. Its index equals its slot, which a loaded level
// satisfies by validation, so the stored targetIndex is the target's slot.
void prepareForSave(Level& level) {
  for (Particle& p : level.particles) {
    if (!p.inUse) continue;
    for (int k = 0; k < p.linkCount; ++k) p.links[k].targetIndex = p.links[k].target->index;
  }
}

// count goes at byte 0. All 100 stack entries are written, including the used part below
// allocated, which validation never reads.
void encodeLevel(const Level& level, uint8_t* out) {
  putI32(out, level.count);
  for (int i = 0; i < kLevelSlots; ++i) {
    encodeParticle(level.particles[i], out + kParticlesOffset + kParticleImageSize * i);
  }
  for (int i = 0; i < kLevelSlots; ++i) putI32(out + kFreeSlotsOffset + 4 * i, level.freeSlots[i]);
  putI32(out + kAllocatedOffset, level.allocated);
  putI32(out + kRunningOffset, level.running);
}

// The checks run from whole-file fields to single particles. The size must match exactly, and both
// allocated and the in-use tally must equal count.
LevelFileResult validateLevelImage(const uint8_t* bytes, size_t size) {
  if (size != kLevelFileSize)
    return failure(kFailed, "a level file is %zu bytes, this one is %zu", kLevelFileSize, size);
  const int32_t count = getI32(bytes);
  const int32_t allocated = getI32(bytes + kAllocatedOffset);
  if (count < 0 || count > kLevelSlots) return failure(kFailed, "count %d is outside 0..100", count);
  if (allocated != count) return failure(kFailed, "allocated %d differs from count %d", allocated, count);

  // Any nonzero inUse byte counts as in use.
  bool inUse[kLevelSlots];
  int used = 0;
  for (int i = 0; i < kLevelSlots; ++i) {
    inUse[i] = particleImage(bytes, i)[kInUseAt] != 0;
    used += inUse[i] ? 1 : 0;
  }
  if (used != count) return failure(kFailed, "count %d but %d particles are in use", count, used);

  // The free part of the stack must hold each slot not in use exactly once.
  bool listed[kLevelSlots] = {};
  // Each of the 100 − count entries from allocated on must name a distinct free slot. Since
  // exactly 100 − count slots are free, together they name every free slot. With count 3, entries
  // 3..99 must list the 97 free slots once each.
  for (int i = allocated; i < kLevelSlots; ++i) {
    const int32_t slot = getI32(bytes + kFreeSlotsOffset + 4 * i);
    if (slot < 0 || slot >= kLevelSlots) return failure(kFailed, "free slot entry %d holds %d", i, slot);
    if (inUse[slot]) return failure(kFailed, "slot %d is in use but listed as free", slot);
    if (listed[slot]) return failure(kFailed, "slot %d is listed as free twice", slot);
    listed[slot] = true;
  }

  for (int i = 0; i < kLevelSlots; ++i) {
    if (!inUse[i]) continue;
    LevelFileResult result = validateParticle(bytes, i, inUse);
    if (!result.ok()) return result;
  }
  return LevelFileResult{};
}

// Validation comes first and touches only the bytes, so a rejected image leaves the level as it
// was.
LevelFileResult decodeLevel(const uint8_t* bytes, size_t size, Level& level) {
  LevelFileResult result = validateLevelImage(bytes, size);
  if (!result.ok()) return result;

  level.count = getI32(bytes);
  for (int i = 0; i < kLevelSlots; ++i) {
    Particle& p = level.particles[i];
    decodeParticle(particleImage(bytes, i), p);
    // A free slot is handed out as it is: its stale entries must not survive.
    if (!p.inUse) {
      // The index is set back to the slot after clearing, so a slot handed out later records its
      // own number, as validation demands of slots in use.
      p.clear();
      p.index = i;
    }
  }
  for (int i = 0; i < kLevelSlots; ++i) level.freeSlots[i] = getI32(bytes + kFreeSlotsOffset + 4 * i);
  level.allocated = getI32(bytes + kAllocatedOffset);
  level.running = getI32(bytes + kRunningOffset);

  // Targets are resolved only after every particle is decoded. Validation has already held each
  // targetIndex to 0..99 and to a slot in use.
  for (Particle& p : level.particles) {
    if (!p.inUse) continue;
    for (int k = 0; k < p.linkCount; ++k) p.links[k].target = &level.particles[p.links[k].targetIndex];
  }
  return result;
}

LevelFileResult loadFile(Level& level, const char* path) {
  // One byte more than a level, to tell a long file from a level.
  static uint8_t buffer[kLevelFileSize + 1];
  size_t size = 0;
  const FileReadResult read = readRegularFile(path, buffer, sizeof buffer, size);
  if (!read.ok) {
    // A missing file gets kNotFound, which a caller can tell apart from a file that exists but is
    // unusable.
    const Status status = read.error == ENOENT ? kNotFound : kFailed;
    return failure(status, "%s: %s", pathInReason(path).c_str(), read.reason);
  }
  // Only one byte past a level is read; the file system knows the real size.
  if (size > kLevelFileSize) {
    // size stops at 73,613 bytes, so the larger size the read reports is the one shown.
    const size_t fileSize = read.fileSize > size ? read.fileSize : size;
    return failure(kFailed, "%s: a level file is %zu bytes, this one is %zu", pathInReason(path).c_str(),
                   kLevelFileSize, fileSize);
  }
  // A file shorter than a level reaches this point and fails the size check in validateLevelImage.
  LevelFileResult result = decodeLevel(buffer, size, level);
  if (!result.ok()) {
    // The decoder's reason gets the shortened path in front: "path: reason".
    char detail[sizeof result.reason];
    std::memcpy(detail, result.reason, sizeof detail);
    result = failure(result.status, "%s: %s", pathInReason(path).c_str(), detail);
  }
  return result;
}

// The level is not const because prepareForSave rewrites every targetIndex. The image is then
// checked exactly as a load would check it before anything is written.
LevelFileResult saveFile(Level& level, const char* path) {
  prepareForSave(level);
  // The buffer is static, so every call shares it.
  static uint8_t buffer[kLevelFileSize];
  encodeLevel(level, buffer);
  // A level gone bad in memory (a position blown up to infinity) must not
  // replace a file that still opens.
  const LevelFileResult readable = validateLevelImage(buffer, sizeof buffer);
  if (!readable.ok()) return failure(kFailed, "not saving %s: %s", pathInReason(path).c_str(), readable.reason);
  const FileWriteResult written = writeFileAtomically(path, buffer, sizeof buffer);
  if (!written.ok) return failure(kFailed, "cannot save %s: %s", pathInReason(path).c_str(), written.reason);
  return LevelFileResult{};
}

}  // namespace pw
