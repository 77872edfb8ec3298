// SPDX-License-Identifier: MIT
#pragma once
// The player's files in the browser. The page mounts the folders where the
// game keeps its settings and progress on the browser's IndexedDB and loads
// them before the game starts (web/storage.js); this writes them back once
// a save has replaced one of them.

namespace pw {

// After each turn: when the settings or the progress file changed since the
// last call, the folders are written back to the browser's storage.
void syncPlayerStorageIfChanged();

}  // namespace pw
