// SPDX-License-Identifier: MIT
#include "render/recording_backend.h"

namespace pw {

void RecordingBackend::setViewProjection(const Mat4& view, const Mat4& projection) {
  view_ = view;
  projection_ = projection;
  ++viewProjectionCount_;
}

void RecordingBackend::draw(const DrawRange& range) {
  // Once kMaxDraws draws are recorded, further draws are only counted.
  if (drawCount_ >= kMaxDraws) {
    ++droppedDraws_;
    return;
  }
  RecordedDraw& d = draws_[drawCount_++];
  d.texture = range.texture;
  d.blend = range.blend;
  d.first = range.first;
  d.count = range.count;
  d.storedFirst = storedVertices_;
  // All of the range's fields are kept, but only as many vertices as still fit: with 8000 already
  // stored, a 300-vertex range keeps 192.
  const int32_t room = kMaxStoredVertices - storedVertices_;
  d.storedCount = range.count < room ? range.count : room;
  if (d.storedCount < 0) d.storedCount = 0;
  for (int32_t i = 0; i < d.storedCount; ++i) store_[storedVertices_ + i] = range.vertices[range.first + i];
  storedVertices_ += d.storedCount;
}

// The store is reused from its start; the view, projection and their call count are left as they
// are.
void RecordingBackend::clearDraws() {
  drawCount_ = 0;
  droppedDraws_ = 0;
  storedVertices_ = 0;
}

}  // namespace pw
